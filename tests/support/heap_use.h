// The bytes the test program holds on the heap through new and delete, and the most it held since
// the last reset: a test bounds what a piece of work costs in memory without timing it. Linking
// heap_use.cpp into a test program replaces its global new and delete.
#pragma once
#include <cstddef>

namespace heap_use {
size_t held();
size_t peak();
// From now on the peak counts from what is held now.
void reset_peak();
}  // namespace heap_use
