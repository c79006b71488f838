// Where the plotter stands in the stream it is sent, as far as where a command ends: it reads "!"
// commands and plot commands (two letters, then values) up to ";" or up to the first character
// that is no part of their values, labels ("LB", "LD") up to character 3, and ESC sequences of two
// or three characters as they arrive. A block of the stream ends wherever its count falls, inside
// a number as often as not: what follows a block must not end the command in flight there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CommandTracker {
public:
    // Follows the bytes as they go out.
    void take(std::string_view sent);
    // How many of the bytes that follow complete the command in flight: 0 when none is in flight,
    // npos when `ahead` ends before the command does. A command that ends at the next character
    // that is no part of its values is complete before that character.
    size_t rest_of_command(std::string_view ahead) const;
    void reset() { *this = CommandTracker(); }

private:
    enum class Esc : uint8_t { kNone, kEscape, kDot, kDotO };
    enum class Parse : uint8_t { kIdle, kBang, kBangValues, kMnemonic, kParams, kLabel };
    void step(char c);
    bool escape(char c);
    void parse(char c);
    bool complete_before(char c) const;

    Esc esc_ = Esc::kNone;
    Parse parse_ = Parse::kIdle;
    char letter_ = 0;  // the first letter of a plot command
};
