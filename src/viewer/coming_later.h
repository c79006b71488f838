// Controls whose work comes with a later window or step say so, instead of doing nothing.
#pragma once
#include <string>

namespace viewer {

// Tells the operator that the named function is not available in this version yet.
void coming_later(const std::string& what);

}  // namespace viewer
