/*
 * Decides whether the plotter can be asked or set now, and turns box entries and reply fields into
 * checked numbers. device_port_ready runs its checks in a fixed order, with plotter_done_drawing,
 * which asks the status once per ended plot, last. open_device_port and send_to_device go through
 * it, so every dialog send passes the same checks. typed_number checks a box against a Range;
 * typed_value and typed_command build on it, and commands_of drops the refused ones. The
 * reply-field readers throw DataReadError for text that is not a number or does not fit the type.
 */
#include "plotter_controls/device_talk.h"

#include "core/form1.h"
#include "core/form12.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/run_parsing.h"

namespace {
// The plots ended when the plotter last said it had drawn everything.
struct DrawnUpTo {
    // Compared with the sender's count of ended plots; equal means the plotter was already found
    // done since the last plot ended.
    uint32_t plots_ended = 0;
};
}  // namespace

// The status (ESC ".O;") is answered at once, also by a plotter working off its buffer: 8 when it
// has drawn everything. A plotter that gives no answer is taken as done, as before.
bool plotter_done_drawing() {
    uint32_t& seen = platform::instance<DrawnUpTo>().plots_ended;
    const uint32_t ended = sender().plots_ended;
    // Each of these skips the status query and counts the plotter as done.
    if (seen == ended || file_port() || cfg().com_port < 1 || plot_being_sent()) return true;
    platform::MSComm& port = forms::get<Form1>().MSComm1;
    std::string answer;
    // Remembered so that a port the caller already had open is left open.
    const bool was_open = link().port_open == 1;
    try {
        open_port();
        if (link().port_open != 1) return true;  // the caller's own opening tells the operator
        port_output("\x1b.O;");
        // Gives the plotter 500 ms to answer before the buffer is read.
        platform::sleep_ms(500);
        if (port.InBufferCount() > 0) answer = port.Input();
        if (!was_open) close_port();
    } catch (const platform::RuntimeError&) {
        // Any runtime error during the query closes the port and counts the plotter as done.
        close_port();
        return true;
    }
    // Only an answer holding CR counts; silence or an answer without one is taken as done.
    const bool answered = answer.find('\r') != std::string::npos;
    if (!answered || viewer::answered_idle(answer, link().xoff_held)) {
        // The count is recorded only when done, so a plotter still drawing is asked again on the
        // next call.
        seen = ended;
        return true;
    }
    platform::MsgBox("Please wait until current plot has been sent");
    return false;
}

bool device_port_ready() {
    if (refuse_without_port()) return false;
    if (file_port()) {
        platform::MsgBox("No Plotter to read or set: the Port is set to File");
        return false;
    }
    // The viewer's run marks its plot also between its files; the link refuses only while a
    // stream goes out.
    if (sender().plot_busy == 1 && !plot_being_sent()) {
        // The viewer's run keeps plot_busy set between its files; only then is it refused here.
        platform::MsgBox("Please wait until current plot has been sent");
        return false;
    }
    // Short-circuits: the plotter is asked its status only when the sender does not refuse.
    return !refuse_while_sending() && plotter_done_drawing();
}

bool dialog_reading(platform::Form& dialog, const std::function<void()>& reading) {
    if (device_port_ready() && read_plotter_settings(reading)) return true;
    // Either failure, no plotter or no answer from the reading, closes the dialog.
    dialog.unload();
    return false;
}

bool open_device_port() {
    if (!device_port_ready()) return false;
    open_port();  // tells the operator itself when the port does not open
    return link().port_open == 1;
}

void send_to_device(const std::vector<std::string>& commands) {
    if (!open_device_port()) return;
    for (const std::string& c : commands) port_output(c);
    close_port();
}

std::string device_command(const std::string& letter, double value) {
    // Letter "a" with 2.5 gives "!a2.5;".
    return "!" + letter + platform::number_text(value) + ";";
}

double box_number(const platform::TextBox& box) { return platform::Val(box.text()); }

bool holds_no_number(const platform::TextBox& box) {
    // An empty or blank box is false; "12abc" is true.
    return !platform::trim(box.text()).empty() && !platform::is_plain_number(box.text());
}

std::optional<std::string> typed_number(const platform::TextBox& box, const std::string& what, Range range) {
    std::string text = platform::trim(box.text());
    if (!platform::is_plain_number(text)) {
        platform::MsgBox(what + " must be a number, value entered not sent");
        return std::nullopt;
    }
    const double v = platform::Val(text);
    // The bounds are inclusive: with 0 to 32000, "32000" passes and "32001" or "-5" is refused
    // with the range named.
    if (v < range.low || v > range.high) {
        platform::MsgBox(what + " must be a number from " + platform::number_text(range.low) + " to " +
                         platform::number_text(range.high) + ", value entered not sent");
        return std::nullopt;
    }
    // "007" comes back as "7" and "+5" as "5".
    return platform::number_text(v);  // leading zeros or a sign make no longer command
}

std::optional<double> typed_value(const platform::TextBox& box, const std::string& what, Range range) {
    if (!typed_number(box, what, range)) return std::nullopt;
    return box_number(box);
}

std::optional<std::string> typed_command(const std::string& letter, const platform::TextBox& box,
                                         const std::string& what, Range range, double scale) {
    // The range is of the value sent: with scale 40 and the default range the box may hold -819.2
    // to 819.175, and 10 sends "!x400;".
    auto v = typed_value(box, what, range.before_scale(scale));
    if (!v) return std::nullopt;
    return device_command(letter, *v * scale);
}

std::vector<std::string> commands_of(std::initializer_list<std::optional<std::string>> commands) {
    std::vector<std::string> out;
    for (const auto& c : commands)
        if (c) out.push_back(*c);
    return out;
}

void wait_while_storing() {
    auto& wait = forms::get<Form12>();
    wait.show();
    // Blocks for the full 4000 ms, whether or not the device has finished.
    platform::sleep_ms(4000);
    wait.unload();
}

void store_and_wait() {
    port_output(kStoreCommand);
    wait_while_storing();
}

double reply_number(const std::string& text) {
    // An empty field is not a plain number either, so it throws too.
    if (!platform::is_plain_number(text)) throw DataReadError();
    return platform::Val(text);
}

double field_number(int n) { return reply_number(link().reply_fields[static_cast<size_t>(n)]); }

int16_t field_int16(int n) {
    double v = field_number(n);
    // Checked before CInt, so a field such as "40000" throws instead of being converted.
    if (!platform::fits_CInt(v)) throw DataReadError();
    return platform::CInt(v);
}

int32_t field_int32(int n) {
    double v = field_number(n);
    if (!platform::fits_CLng(v)) throw DataReadError();
    return platform::CLng(v);
}
