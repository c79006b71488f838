// What the parameter dialogs of the plotters and cutters share when they talk to the device:
// whether there is a plotter to talk to, device commands with their values, the store command
// with its wait, and the reply fields as numbers.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class Form;
class TextBox;
}

// False, after telling the operator why, when no plotter can be asked or set now: no port chosen,
// the plot stream going to a file (port 99), a plot being sent (the viewer's run or any stream
// going out), or the plotter still drawing one.
bool device_port_ready();
// False, after telling the operator to wait, while the plotter is still drawing a plot that has
// been sent: it answers no query until it has, and the link would take the silence for a dead
// line. Its status is asked once after each plot.
bool plotter_done_drawing();
// The reading of the device with which a dialog opens: run when there is a plotter to ask. When
// there is none, or it does not answer (the operator told), the dialog closes, the rest of the
// program goes on, and the result is false.
bool dialog_reading(platform::Form& dialog, const std::function<void()>& reading);
// Opens the plotter port for a dialog's commands; false (the operator told) when it is not open.
bool open_device_port();
// Opens the port, sends each command as one output and closes the port again; sends nothing (the
// operator told) when the port does not open.
void send_to_device(const std::vector<std::string>& commands);

// "!" + letter + the value in its shortest decimal form + ";".
std::string device_command(const std::string& letter, double value);
// The number of a box: the leading number of its text, 0 when it has none.
double box_number(const platform::TextBox& box);
// A box whose entry is neither empty nor a plain number: left as typed by what turns its sign, so
// that sending it refuses it instead of sending the number it begins with.
bool holds_no_number(const platform::TextBox& box);

// What a device field holds where no narrower range is known: the device answers its values as
// 16-bit whole numbers, and a value beyond them could not be read back.
struct Range {
    double low = -32768;
    double high = 32767;
    // The range of a typed number that goes to the device times scale.
    constexpr Range before_scale(double scale) const { return {low / scale, high / scale}; }
};
// The text of a box that goes to the device as typed: only when the whole entry is a plain number
// within the range, and then in its plain form; anything else is refused with a message naming the
// box's value ("... must be a number, value entered not sent", with the range when the number lies
// outside it), and gives nothing.
std::optional<std::string> typed_number(const platform::TextBox& box, const std::string& what, Range range = {});
// The same entry as a number.
std::optional<double> typed_value(const platform::TextBox& box, const std::string& what, Range range = {});
// "!" + letter + the typed number times scale + ";", or nothing when the entry was refused; the
// range is that of the value sent.
std::optional<std::string> typed_command(const std::string& letter, const platform::TextBox& box,
                                         const std::string& what, Range range = {}, double scale = 1);
// The commands that were not refused, in their order.
std::vector<std::string> commands_of(std::initializer_list<std::optional<std::string>> commands);

// Shows the "Wait" window while the device stores, 4000 ms, and puts it away again.
void wait_while_storing();
// Sends the store command and waits while the device stores.
void store_and_wait();

// A reply field that a dialog must read as a number but that is none (or out of range).
class DataReadError : public std::runtime_error {
public:
    DataReadError() : std::runtime_error("Data read Error") {}
};
// A reply field's text as a number; DataReadError when it is empty or not a number.
double reply_number(const std::string& text);
// Reply field n as a number, or as the nearest whole number of the type's range; DataReadError
// when it is empty, not a number or out of range.
double field_number(int n);
int16_t field_int16(int n);
int32_t field_int32(int n);
