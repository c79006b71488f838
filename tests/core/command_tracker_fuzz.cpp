// libFuzzer target: any bytes as a plot stream, sent in blocks of the size the input's first byte
// says. At the end of each block the rest of the command in flight, taken from what follows, lies
// within it and leaves no command in flight.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/command_tracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t block = data[0] % 64 + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    CommandTracker sent;
    for (size_t at = 0; at < stream.size(); at += block) {
        sent.take(stream.substr(at, block));
        const std::string_view ahead = stream.substr(std::min(at + block, stream.size()));
        const size_t rest = sent.rest_of_command(ahead);
        if (rest == std::string_view::npos) continue;
        if (rest > ahead.size()) std::abort();
        CommandTracker finished = sent;
        finished.take(ahead.substr(0, rest));
        if (finished.rest_of_command(ahead.substr(rest)) != 0) std::abort();
    }
    return 0;
}
