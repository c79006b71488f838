/*
 * Follows a plotter command stream byte by byte with two state machines, one for ESC sequences and
 * one for commands. An ESC sequence is handled first and may fall between the characters of any
 * command. take advances the stored state. rest_of_command runs a copy over bytes still to come
 * and finds where the command in flight ends, leaving the stored state as it was.
 */
#include "core/command_tracker.h"

namespace {

constexpr char kEsc = 27;
constexpr char kEtx = 3;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_value_char(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',' || c == ' ';
}

}  // namespace

void CommandTracker::take(std::string_view sent) {
    for (char c : sent) step(c);
}

size_t CommandTracker::rest_of_command(std::string_view ahead) const {
    CommandTracker reading = *this;
    for (size_t i = 0; i < ahead.size(); ++i) {
        // After "PA10," has been sent, the ahead text "20;PD" gives 3: the ';' at index 2 is
        // stepped, and the 'P' finds the tracker idle.
        if (reading.complete_before(ahead[i])) return i;
        reading.step(ahead[i]);
    }
    return reading.esc_ == Esc::kNone && reading.parse_ == Parse::kIdle ? ahead.size() : std::string_view::npos;
}

// Nothing is in flight, or the command's values are whole and the character would only end it.
bool CommandTracker::complete_before(char c) const {
    // While an ESC sequence is open, or at the ESC that opens one, a command counts as complete
    // only if none is in flight, so an ESC never ends a command.
    if (esc_ != Esc::kNone || c == kEsc) return esc_ == Esc::kNone && parse_ == Parse::kIdle;
    if (parse_ == Parse::kIdle) return true;
    return (parse_ == Parse::kParams || parse_ == Parse::kBangValues) && c != ';' && !is_value_char(c);
}

void CommandTracker::step(char c) {
    if (!escape(c)) parse(c);
}

// ESC sequences act as they arrive, between the characters of any command.
bool CommandTracker::escape(char c) {
    switch (esc_) {
        case Esc::kNone:
            if (c != kEsc) return false;
            esc_ = Esc::kEscape;
            return true;
        case Esc::kEscape:
            esc_ = c == '.' ? Esc::kDot : Esc::kNone;
            return true;
        case Esc::kDot:
            esc_ = c == 'O' ? Esc::kDotO : Esc::kNone;
            return true;
        case Esc::kDotO:
            esc_ = Esc::kNone;
            // Only the ';' after ESC . O is taken as part of the sequence; any other character
            // goes on to the command parser.
            return c == ';';
    }
    return false;
}

void CommandTracker::parse(char c) {
    switch (parse_) {
        case Parse::kIdle:
            if (c == '!') {
                parse_ = Parse::kBang;
            } else if (is_letter(c)) {
                parse_ = Parse::kMnemonic;
                letter_ = c;
            }
            // In the idle state, characters other than '!' and letters are skipped.
            return;
        case Parse::kBang:
            parse_ = c == ';' ? Parse::kIdle : Parse::kBangValues;
            return;
        case Parse::kMnemonic:
            if (!is_letter(c)) {
                parse_ = Parse::kIdle;
            } else {
                // "LB" and "LD" read text up to ETX; any other two letters take values.
                parse_ = letter_ == 'L' && (c == 'D' || c == 'B') ? Parse::kLabel : Parse::kParams;
            }
            return;
        case Parse::kBangValues:
        case Parse::kParams:
            if (c == ';') {
                parse_ = Parse::kIdle;
            } else if (!is_value_char(c)) {
                parse_ = Parse::kIdle;
                // The recursive call runs once from the idle state, so it cannot recurse again.
                parse(c);  // the character that ended the command starts the next
            }
            return;
        case Parse::kLabel:
            if (c == kEtx) parse_ = Parse::kIdle;
            return;
    }
}
