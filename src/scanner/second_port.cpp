#include "scanner/second_port.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/digitiser.h"
#include "scanner/form21.h"
#include "scanner/form27.h"
#include "viewer/form13.h"

namespace {

// Every byte waiting now (the port hands them out one a read). A port that fails is closed, so
// the operator hears of it once and not at every tick.
std::string take_waiting_bytes() {
    auto& port = second_port();
    std::string bytes;
    if (!port.PortOpen()) return bytes;
    try {
        while (port.InBufferCount() > 0) bytes += port.Input();
    } catch (const platform::RuntimeError&) {
        port.set_PortOpen(false);
        forms::get<Form13>().scan_port = 0;  // the next scanner command opens it afresh
        platform::MsgBox("Scanner Port Error");
    }
    return bytes;
}

}  // namespace

platform::MSComm& second_port() { return forms::get<Form1>().MSComm2; }

void serve_second_port() {
    std::string bytes = take_waiting_bytes();
    if (bytes.empty()) return;
    auto& ccd = forms::get<Form27>();
    if (ccd.awaiting_result) {
        ccd.reply += bytes;
        return;
    }
    auto& tests = forms::get<Form21>();
    if (tests.loaded() && tests.Timer1.timer_enabled()) {
        tests.take_scanner_bytes(bytes);
        return;
    }
    take_digitiser_bytes(bytes);
}

void open_scanner_port() {
    if (second_port().PortOpen()) return;
    if (cfg().second_port < 1) {
        platform::MsgBox("No Scanner Port Set");
        return;
    }
    // The viewer opens the port as it loads; its opening reports a port that cannot be opened.
    auto& vizor = forms::get<Form13>();
    if (!vizor.loaded()) vizor.load();
    if (!second_port().PortOpen()) vizor.open_second_port();
}

void scanner_output(const std::string& command) {
    auto& port = second_port();
    if (!port.PortOpen()) return;
    try {
        port.Output(command);
    } catch (const platform::RuntimeError&) {
        platform::MsgBox("Scanner Port Error");
    }
}

void close_scanner_port() {}

void move_second_port(int16_t n) {
    cfg().second_port = n;
    save_config();
    auto& port = second_port();
    if (port.PortOpen()) port.set_PortOpen(false);
    forms::get<Form13>().scan_port = 0;
    if (n > 0) open_scanner_port();
}

void query_scanner(const std::string& command) {
    auto& l = link();
    l.no_reply = 0;
    l.reply_status = 0;
    serve_second_port();  // what waits already is not the reply (a digitiser press, a late record)
    std::string waiting;
    if (second_port().PortOpen()) {
        scanner_output(";" + command);
        platform::sleep_ms(800);
        waiting = take_waiting_bytes();
    }
    accept_reply(waiting);
    split_reply();
    // Fields an earlier reply left (the plotter's factors and offsets) are not the scanner's.
    if (l.reply_status != 0)
        for (std::string& field : l.reply_fields) field.clear();
}
