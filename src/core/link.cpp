#include "core/link.h"

#include <optional>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/form12.h"
#include "core/form38.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "scanner/second_port.h"

using platform::MsgBox;

namespace {

platform::MSComm& plotter_port() { return forms::get<Form1>().MSComm1; }

// While the main window addresses the scanner, its queries go to the scanner on the second port.
bool scanner_addressed() { return forms::get<Form1>().scanner == 1; }


// A reply field as a whole number of the given range; nothing when it is not one.
std::optional<double> whole_field(const std::string& field, double low, double high) {
    if (!platform::is_plain_number(field)) return std::nullopt;
    double v = platform::round_half_even(platform::Val(field));
    if (v < low || v > high) return std::nullopt;
    return v;
}

// Converts fields 1 and 2 of a valid reply into x and y; when the reply is bad or either field is
// no number of the range, shows the message and changes neither.
template <class T>
bool read_position(T& x, T& y, double low, double high, const char* message) {
    const auto& l = link();
    auto vx = whole_field(l.reply_fields[1], low, high);
    auto vy = whole_field(l.reply_fields[2], low, high);
    if (l.reply_status != 0 || !vx || !vy) {
        MsgBox(message);
        return false;
    }
    x = static_cast<T>(*vx);
    y = static_cast<T>(*vy);
    return true;
}

void change_baud_code(int counter) {
    int32_t& code = cfg().baud_div10;
    if (code == 960) {
        code = counter == 1 ? 3840 : 1920;
    } else {
        code = counter == 1 ? 960 : counter == 2 ? 1920 : 3840;
    }
}

void show_baud_change() {
    std::string rate = platform::CStr(cfg().baud_div10 * 10.0);
    auto& f38 = forms::get<Form38>();
    f38.show();
    f38.Text1.set_text("Plotter Not Responding Trying again at " + rate + " Baud Rate");
    f38.Text1.set_focus();
    forms::get<Form1>().Text1.set_text("Inkora on Com" + platform::CStr(cfg().com_port) + " @ " + rate + " Baud");
}

// An Inkora on a serial link may have been left at another rate: ask again at the other codes.
void baud_hunt(const std::string& command) {
    for (int counter = 0;;) {
        if (counter > 0) {
            change_baud_code(counter);
            shut_port();
            open_port();
            show_baud_change();
        }
        ++counter;
        platform::sleep_ms(500);
        query_once(command);
        if (link().reply_status == 0 || counter >= 4) break;
    }
    forms::get<Form38>().unload();
}

void retry_or_end(const std::string& command) {
    shut_port();
    open_port();
    platform::sleep_ms(500);
    query_once(command);
    if (link().reply_status == 0) return;
    platform::sleep_ms(500);
    query_once(command);
    if (link().reply_status == 0) return;
    end_reading_if_any(kNoDataFromPlotter);
    MsgBox(std::string(kNoDataFromPlotter) + ", Program will Close");
    platform::end_program();
}

// Nothing can be asked: the stream goes to a file, no port is chosen, or a plot is going out.
bool no_plotter_to_ask() { return file_port() || cfg().com_port < 1 || plot_being_sent(); }

// What may go out in the middle of a plot: the abort and the ESC sequences (abort, pause, continue).
bool acts_on_plot_in_progress(const std::string& text) {
    return (!text.empty() && text.front() == '\x1b') || text == "!Z;PU0,0;PU0,0;";
}

// Tells the operator once in the operator's action in hand, however often it fails the same way.
void tell_once(const std::string& message) {
    auto& l = link();
    const uint64_t event = platform::outer_event_number();
    if (l.told == message && l.told_event == event) return;
    l.told = message;
    l.told_event = event;
    MsgBox(message);
}

// Tells the operator once in the event in hand, however many exchanges that event tries.
void refuse(const char* message) {
    auto& l = link();
    if (!(l.refused && l.refused_event == platform::event_number())) MsgBox(message);
    l.refused = true;
    l.refused_event = platform::event_number();
}

}  // namespace

Link& link() { return platform::instance<Link>(); }

LinkHooks& link_hooks() { return platform::instance<LinkHooks>(); }

bool read_plotter_settings(const std::function<void()>& reading) {
    struct Depth {
        Depth() { ++link().reading_settings; }
        ~Depth() { --link().reading_settings; }
    } depth;
    try {
        reading();
    } catch (const PlotterSilent& silent) {
        close_port();
        // The windows of the reading go with it, the baud hunt's too when it ended the reading.
        forms::get<Form12>().hide();
        forms::get<Form38>().unload();
        tell_once(silent.what());
        return false;
    }
    return true;
}

void end_reading_if_any(const std::string& message) {
    if (link().reading_settings > 0) throw PlotterSilent(message);
}

bool plot_being_sent() { return forms::get<Form1>().now_sending == 1; }

bool refuse_while_sending() {
    if (!plot_being_sent()) return false;
    refuse("Please wait until current plot has been sent");
    return true;
}

bool refuse_without_port() {
    if (cfg().com_port >= 1) return false;
    refuse("No Com Port Set");
    return true;
}

bool exchange_refused() {
    const auto& l = link();
    return l.refused && l.refused_event == platform::event_number() && (plot_being_sent() || cfg().com_port < 1);
}

bool file_port() { return cfg().com_port == kFilePort; }

std::string port_settings(int32_t baud_code) {
    return baud_code == 3840 || baud_code == 1920 ? "38400,n,8,1" : "9600,n,8,1";
}

void open_port() {
    auto& c = cfg();
    auto& l = link();
    if (refuse_without_port()) return;
    if (l.port_open == 1) return;
    // The plot stream goes to a file: there is no port to open.
    if (file_port()) return;
    try {
        l.port_open = 1;
        auto& port = plotter_port();
        if (c.com_port <= 98) port.set_CommPort(c.com_port);
        port.set_Settings(port_settings(c.baud_div10));
        l.xoff_held = 0;
        port.set_Handshaking(platform::comNone);
        port.set_InBufferCount(0);
        port.set_OutBufferCount(0);
        port.set_PortOpen(true);
        if (link_hooks().port_opened) link_hooks().port_opened();
    } catch (const platform::RuntimeError&) {
        l.port_open = 0;
        const std::string& why = plotter_port().open_failure();
        const std::string message = "open com " + platform::Str(c.com_port) + " error" + (why.empty() ? "" : "\r" + why);
        // A reading ends here: its retries and the baud hunt would only fail to open it again.
        end_reading_if_any(message);
        tell_once(message);
    }
}

void close_port() {
    auto& l = link();
    // The sender closes its port itself once the plot has ended.
    if (l.port_open != 1 || plot_being_sent()) return;
    plotter_port().set_PortOpen(false);
    l.port_open = 0;
}

void shut_port() { close_port(); }

void reopen_port() {
    auto& l = link();
    // Without a chosen port nothing opens: never a port the operator did not choose.
    if (l.port_open != 0 || file_port() || refuse_without_port()) return;
    l.port_open = 1;
    l.xoff_held = 0;
    try {
        plotter_port().set_PortOpen(true);
    } catch (...) {
        l.port_open = 0;  // the flag never claims a port that did not open
        throw;
    }
    if (link_hooks().port_opened) link_hooks().port_opened();
}

void port_output(const std::string& text) {
    if (plot_being_sent() && !acts_on_plot_in_progress(text)) {
        refuse_while_sending();
        return;
    }
    // Sent only where a port is open: after a failed opening or for file output it goes nowhere.
    auto& port = plotter_port();
    if (file_port() || !port.PortOpen()) return;
    try {
        port.Output(text);
    } catch (const platform::RuntimeError&) {
        close_port();  // a port that failed is not left open: the next exchange opens it afresh
        throw;
    }
}

void read_reply() {
    auto& l = link();
    if (no_plotter_to_ask()) {
        l.reply_text.clear();
        l.reply_status = 255;
        return;
    }
    platform::sleep_ms(800);
    auto& port = plotter_port();
    std::string waiting;
    try {
        if (port.InBufferCount() > 1) waiting = port.Input();
    } catch (const platform::RuntimeError&) {
        close_port();  // the port failed while the reply was awaited: no reply
    }
    accept_reply(waiting);
}

void accept_reply(const std::string& waiting) {
    auto& l = link();
    l.reply_text = waiting.size() > 1 ? waiting : "";
    auto cr = l.reply_text.find('\r');
    if (cr == std::string::npos || cr + 1 != l.reply_text.size()) l.reply_status = 255;
}

void split_reply() {
    auto& l = link();
    auto& fields = l.reply_fields;
    size_t index = 1;
    fields[1].clear();
    for (size_t k = 0; k + 1 < l.reply_text.size(); ++k) {
        char c = l.reply_text[k];
        if (c == ',') {
            ++index;
            if (index <= kMaxReplyFields) fields[index].clear();
        } else if (index <= kMaxReplyFields) {
            fields[index] += c;  // fields past the last one kept are dropped
        }
    }
}

void query_once(const std::string& command) {
    if (scanner_addressed()) {
        query_scanner(command);
        return;
    }
    auto& l = link();
    l.no_reply = 0;
    l.reply_status = 0;
    // Refused: nothing goes out, and the fields keep what they hold.
    if (refuse_while_sending()) {
        l.reply_status = 255;
        return;
    }
    open_port();
    try {
        port_output(";" + command);
    } catch (const platform::RuntimeError&) {
        // The port failed and is closed: the query gets no reply, as from a silent plotter.
    }
    read_reply();
    split_reply();
    close_port();
}

void query_plotter(const std::string& command) {
    query_once(command);
    auto& l = link();
    // With no plotter to ask the failed query is the whole answer: nothing to retry, nothing to
    // end; a scanner is asked once.
    if (!no_plotter_to_ask() && !scanner_addressed()) {
        if (l.reply_status == 255) l.no_reply = 255;
        auto& c = cfg();
        const bool hunt = c.usb_connection == 0 && c.plotter_model == 4 && l.no_reply == 255;
        if (hunt) baud_hunt(command);
        if (l.no_reply == 255) retry_or_end(command);
        if (c.plotter_model == 4) save_config();
        // After its hunt the inkjet plotter goes on with whatever reply it has, except where its
        // settings are being read: values it never gave would be shown as its own.
        if (hunt && l.reply_status != 0) end_reading_if_any(kNoDataFromPlotter);
    }
    forms::get<Form12>().hide();
}

void query_blade_settings() { query_plotter("!n;"); }
void query_alignment_settings() { query_plotter("!e;"); }
void query_control_settings() { query_plotter("!E;"); }
void query_version() { query_plotter("!O;"); }
void query_machine_settings() { query_plotter("!m;"); }
void query_option_settings() { query_plotter("!o;"); }

void query_jet_test() {
    cfg().query_busy = 1;
    query_once("!g0;");
    cfg().query_busy = 0;
}

void send_i0() {
    open_port();
    port_output("!I0;");
    close_port();
}

void query_sensor_pass(int32_t a, int32_t b) {
    send_i0();
    query_once("!S" + platform::Str(a) + "," + platform::Str(b) + ";" + "SP1;");
}

bool read_head_position() {
    if (cfg().plotter_model <= 4) return false;
    query_once("!H;");
    auto& l = link();
    return read_position(l.head_x, l.head_y, -2147483648.0, 2147483647.0, "Can not read position from Plotter");
}

bool read_origin_position() {
    if (cfg().plotter_model <= 4) return false;
    query_once("!H;");
    auto& l = link();
    return read_position(l.origin_x, l.origin_y, -2147483648.0, 2147483647.0,
                         "Can not read Origin position from Plotter");
}
