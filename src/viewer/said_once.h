// Failures said once. The same failure (of one kind, in one folder, for one reason) is said in a
// message box the first time and only on the status line after that, until the same work succeeds
// again: a queue running on its own must not stop on a box for every file.
#pragma once
#include <functional>
#include <string>

namespace viewer {

// Where a failure already said goes: the queue window's status line.
using StatusSink = std::function<void(const std::string&)>;

void say_once(const std::string& kind, const std::string& text, const StatusSink& status);
void succeeded(const std::string& kind);

}  // namespace viewer
