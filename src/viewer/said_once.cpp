#include "viewer/said_once.h"

#include <set>

#include "platform/process.h"
#include "platform/runtime.h"

namespace viewer {

namespace {
// The kinds of failure said in a box already.
struct SaidFailures {
    std::set<std::string> kinds;
};
}  // namespace

void say_once(const std::string& kind, const std::string& text, const StatusSink& status) {
    if (platform::instance<SaidFailures>().kinds.insert(kind).second) {
        platform::MsgBox(text);
        return;
    }
    if (status) status(text);
}

void succeeded(const std::string& kind) { platform::instance<SaidFailures>().kinds.erase(kind); }

}  // namespace viewer
