#include "scanner/second_port.h"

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
        platform::MsgBox("Scanner Port Error");
    }
    return bytes;
}

void open_as_the_viewer_does(int16_t com) {
    auto& port = second_port();
    port.set_CommPort(com);
    port.set_Settings("9600,n,8,1");
    port.set_Handshaking(platform::comNone);
    port.set_InputLen(1);
    port.set_InBufferCount(0);
    port.set_OutBufferCount(0);
    port.set_PortOpen(true);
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
    int16_t com = cfg().second_port;
    if (com < 1) {
        platform::MsgBox("No Scanner Port Set");
        return;
    }
    try {
        open_as_the_viewer_does(com);
    } catch (const platform::RuntimeError&) {
        platform::MsgBox("open com " + platform::Str(com) + " error");
    }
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
}
