// What the plot run reads that comes from outside: the plotter's answers to the status query, and
// the plotting log as it stands on disk (it may have been edited or grown by hand).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace viewer {

// Takes the bytes the plotter sent since the last look. Its answers to ESC ".O;" are numbers closed
// by CR; XON and XOFF may come between them and tell how its buffer stands (xoff_held follows the
// last of them). True when the last whole answer is 8, idle; what follows it waits in pending for
// the next look.
bool answered_idle(std::string& pending, uint8_t& xoff_held);

// The log with at most its last `kept` lines, each ended by CR LF; lines of any length.
std::string last_lines(std::string_view log, size_t kept);
// The number of lines of the log.
size_t line_count(std::string_view log);

}  // namespace viewer
