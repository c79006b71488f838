/*
 * Tells the operator in a message box that the named function is not available yet.
 */
#include "viewer/coming_later.h"

#include "platform/process.h"

namespace viewer {

void coming_later(const std::string& what) { platform::MsgBox("\"" + what + "\" is not available in this version yet"); }

}  // namespace viewer
