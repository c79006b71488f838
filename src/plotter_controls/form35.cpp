#include "plotter_controls/form35.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "plotter_controls/device_talk.h"

namespace {

struct Rung {
    double x, y;
};

struct ScanLadders {
    std::vector<Rung> rungs;
    std::array<int, 3> black{};  // black lines read per head
};

// Walks the scan line as the sensor read it, every character but the closing one: each moves one
// step of 3 along; "2", "3" and "4" start the ladders of heads 1, 2 and 3 (the later ones 1750
// back, beside the one before); "1" is a black line, a rung of the current ladder.
ScanLadders walk_scan(const std::string& reply) {
    ScanLadders out;
    double x = 2000, y = 0;
    int head = 0;  // 0: no head marker yet
    for (size_t p = 0; p + 1 < reply.size(); ++p) {
        const char c = reply[p];
        y += 3;
        if (c == '2') {
            head = 1;
            x = 2000;
        } else if (c == '3') {
            y -= 1750;
            head = 2;
            x = 1200;
        } else if (c == '4') {
            y -= 1750;
            head = 3;
            x = 400;
        } else if (c == '1') {
            if (head > 0) ++out.black[static_cast<size_t>(head - 1)];
            out.rungs.push_back({x, y});
        }
    }
    return out;
}

}  // namespace

Form35::Form35() : Form("Form35", "Show Scan") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
}

void Form35::Command2_Click() {
    if (!open_device_port()) return;
    cfg().query_busy = 1;
    port_output("!g3;");
    read_reply();
    close_port();
    cfg().query_busy = 0;

    const std::string reply = link().reply_text;
    Picture1.clear();
    platform::TextBox* const counts[] = {&Text2, &Text3, &Text4};
    platform::TextBox* const per_mm[] = {&Text5, &Text6, &Text7};
    if (reply.empty()) {
        for (platform::TextBox* t : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7}) t->set_text("");
        platform::MsgBox("No Scan data from Plotter, Check Connections");
        return;
    }
    Text1.set_text(platform::CStr(static_cast<double>(reply.size()) / 2 - 0.5));
    const ScanLadders scan = walk_scan(reply);
    if (!scan.rungs.empty()) {
        auto [low, high] = std::minmax_element(scan.rungs.begin(), scan.rungs.end(),
                                               [](const Rung& a, const Rung& b) { return a.y < b.y; });
        Picture1.set_scale(0, low->y - 50, 3200, high->y - low->y + 100);
    }
    for (const Rung& r : scan.rungs) Picture1.line(r.x, r.y, r.x + 800, r.y, 0);
    for (size_t head = 0; head < 3; ++head) {
        counts[head]->set_text(std::to_string(scan.black[head]));
        per_mm[head]->set_text(platform::CStr(platform::Int(scan.black[head] / 33.0)));
    }
}

void Form35::Command1_Click() {
    hide();
    unload();
}
