// Failures said once. The same failure (of one kind, in one folder, for one reason) is news the first
// time, to be said in a box, and only worth the status line after that, until the same work succeeds
// again: a queue running on its own must not raise a box for every file.
#pragma once
#include <functional>
#include <string>

namespace viewer {

// Where a failure goes: the queue window, which says it (in a box when it is news, apart from the
// work, which goes on meanwhile) or keeps it to say with what becomes of the file.
using StatusSink = std::function<void(const std::string& text, bool news)>;

// Without a sink, news is said in a box at once and the rest is not said.
void say_once(const std::string& kind, const std::string& text, const StatusSink& status);
// The work of that kind went well: its next failure, whatever its reason, is said in a box again.
void succeeded(const std::string& kind);

}  // namespace viewer
