// A run of the program with an emulated device, for the dialogs that read and set its parameters:
// the device's replies as a test gives them, the main window's buttons, and what went on the wire.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/form1.h"
#include "emulator/device.h"
#include "platform/convert.h"
#include "plotter_controls/form7.h"
#include "support/plotter_run.h"

// The inkjet plotter at 52.1 as the operator meets it: three heads' hardware, head 2 at 140, a bed
// of 1800 mm, line width 3, take-up power 800, both take-up checks on, edge offset 100 steps.
inline emulator::Profile inkora_profile(double firmware = 52.1) {
    emulator::Profile p = emulator::make_profile(4, firmware);
    p.fields['O'][0] = "18";
    p.fields['o'] = {"1", "0", "140"};
    p.fields['E'] = {"4", "0", "800", "13", "2", "3"};
    p.fields['e'] = {"100", "0", "-1", "0", "960", "2"};
    return p;
}

struct ControlsRun : PlotterRun {
    using PlotterRun::PlotterRun;

    Form1& main = forms::get<Form1>();

    // Runs an operator's action as an event; false when the program ended inside it.
    bool act(const std::function<void()>& action) { return !rt.event(action); }
    // Everything the program put on the wire since the last call.
    std::string wire() {
        std::string all = device->received();
        std::string news = all.substr(seen_);
        seen_ = all.size();
        return news;
    }

private:
    size_t seen_ = 0;
};

// The plotter controls open on the given plotter, the wire read past the opening's queries.
struct OpenRun : ControlsRun {
    // The button for the plotters, the menu for the static cutter.
    explicit OpenRun(const emulator::Profile& p) : ControlsRun(p) {
        EXPECT_TRUE(open());
        wire();
    }
    bool open() {
        const bool cutter = device->working().model == 5;
        const bool ran = act([this, cutter] { cutter ? main.plotter_controls.click() : main.Command6.click(); });
        EXPECT_TRUE(forms::get<Form7>().visible());
        return ran;
    }
    bool click(platform::CommandButton Form7::*button) {
        return act([button] { (forms::get<Form7>().*button).click(); });
    }
    bool save() { return click(&Form7::Command1); }
};
