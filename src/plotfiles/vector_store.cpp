/*
 * Keeps one growing list of command texts, where each code is its text's index, so texts and codes
 * map both ways. It also makes the store's array when the first Vector arrives, and formats a
 * record as "command,x,y".
 */
#include "plotfiles/vector_store.h"

#include <stdexcept>

#include "platform/runtime.h"

namespace plotfiles {

namespace {
std::vector<std::string>& command_names() {
    // The order must match the codes in cmd, "" at 0 up to "!E" at 8.
    static std::vector<std::string> names{"", "PU", "PD", "SP", "!*", "!A", "!B", "!G", "!E"};
    return names;
}
}  // namespace

Cmd command_code(std::string_view name) {
    auto& names = command_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Cmd>(i);
    // At 256 names the next code would be 256, which does not fit in a Cmd.
    if (names.size() > 255) throw std::logic_error("too many vector command names");
    names.emplace_back(name);
    return static_cast<Cmd>(names.size() - 1);
}

const std::string& command_name(Cmd code) {
    const auto& names = command_names();
    // A code without a text gives "".
    return code < names.size() ? names[code] : names[0];
}

void VectorStore::allocate() { entries_.reset(new Vector[static_cast<size_t>(kCapacity)]); }

VectorStore& vector_store() { return platform::instance<VectorStore>(); }

std::string vector_record(Cmd command, int32_t x, int32_t y) {
    return command_name(command) + "," + std::to_string(x) + "," + std::to_string(y);
}

}  // namespace plotfiles
