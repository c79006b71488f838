#include "scanner/form27.h"

#include "core/form1.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/second_port.h"

namespace {

// The answer without the line end the scanner puts after it.
std::string answer_of(const std::string& reply) {
    std::string a = reply;
    while (!a.empty() && (a.back() == '\r' || a.back() == '\n')) a.pop_back();
    return platform::trim(a);
}

}  // namespace

Form27::Form27() : Form("Form27", "Scanner Controls") {
    Command2.on_click = [this] { Command2_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form27::Form_Unload(int&) {
    awaiting_result = false;
    reply.clear();
}

void Form27::Command2_Click() {
    forms::get<Form1>().disable_oncom = 1;
    open_scanner_port();
    awaiting_result = false;
    serve_second_port();  // what came before the calibration is not its answer
    reply.clear();
    awaiting_result = true;
    scanner_output("!T4;");
    serve_second_port();
    close_scanner_port();
}

void Form27::Command1_Click() {
    auto& main = forms::get<Form1>();
    open_scanner_port();
    main.disable_oncom = 1;
    awaiting_result = true;
    // A wait of its own each time, bounded in time, with no other event served meanwhile.
    const int64_t give_up = platform::now_ms() + kResultWaitMs;
    for (serve_second_port(); reply.empty() && platform::now_ms() < give_up; serve_second_port())
        platform::sleep_ms(10);
    awaiting_result = false;
    // No answer in time, or one that is neither "stored" nor "failed": the operator is told.
    std::string answer = answer_of(reply);
    if (answer == "5") {
        platform::MsgBox("Scanned and Stored OK");
    } else if (answer == "7") {
        platform::MsgBox("Error please re-Scan");
    } else {
        platform::MsgBox("Error - Wrong/No data = " + answer);
    }
    reply.clear();
    main.disable_oncom = 0;
    hide();
}
