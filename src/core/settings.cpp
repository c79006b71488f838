/*
 * cfg() returns the run's Settings, kept by platform::instance.
 */
#include "core/settings.h"

#include "platform/runtime.h"

Settings& cfg() { return platform::instance<Settings>(); }
