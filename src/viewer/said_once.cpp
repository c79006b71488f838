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
    const bool news = platform::instance<SaidFailures>().kinds.insert(kind).second;
    if (status) {
        status(text, news);
    } else if (news) {
        platform::MsgBox(text);
    }
}

// Every reason the work of that kind failed for is forgotten.
void succeeded(const std::string& kind) {
    std::erase_if(platform::instance<SaidFailures>().kinds,
                  [&kind](const std::string& said) { return said == kind || said.rfind(kind + ": ", 0) == 0; });
}

}  // namespace viewer
