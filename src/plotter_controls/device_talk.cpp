#include "plotter_controls/device_talk.h"

#include "core/form12.h"
#include "core/link.h"
#include "core/sender.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"

bool device_port_ready() {
    if (refuse_without_port()) return false;
    if (file_port()) {
        platform::MsgBox("No Plotter to read or set: the Port is set to File");
        return false;
    }
    // The viewer's run marks its plot also between its files; the link refuses only while a
    // stream goes out.
    if (sender().plot_busy == 1 && !plot_being_sent()) {
        platform::MsgBox("Please wait until current plot has been sent");
        return false;
    }
    return !refuse_while_sending();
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
    return "!" + letter + platform::number_text(value) + ";";
}

double box_number(const platform::TextBox& box) { return platform::Val(box.text()); }

std::optional<std::string> typed_number(const platform::TextBox& box, const std::string& what) {
    std::string text = platform::trim(box.text());
    if (platform::is_plain_number(text)) return text;
    platform::MsgBox(what + " must be a number, value entered not sent");
    return std::nullopt;
}

void wait_while_storing() {
    auto& wait = forms::get<Form12>();
    wait.show();
    platform::sleep_ms(4000);
    wait.unload();
}

void store_and_wait() {
    port_output(kStoreCommand);
    wait_while_storing();
}

double reply_number(const std::string& text) {
    if (!platform::is_plain_number(text)) throw DataReadError();
    return platform::Val(text);
}

double field_number(int n) { return reply_number(link().reply_fields[static_cast<size_t>(n)]); }

int16_t field_int16(int n) {
    double v = field_number(n);
    if (!platform::fits_CInt(v)) throw DataReadError();
    return platform::CInt(v);
}

int32_t field_int32(int n) {
    double v = field_number(n);
    if (!platform::fits_CLng(v)) throw DataReadError();
    return platform::CLng(v);
}
