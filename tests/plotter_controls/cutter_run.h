// A run with an emulated cutter whose "Controls" dialog the main window's "Plotter Controls" has
// opened.
#pragma once
#include <string>
#include <vector>

#include "plotter_controls/controls_run.h"
#include "plotter_controls/form39.h"

inline Form39& cutter_controls() { return forms::get<Form39>(); }

// A cutter as the operator meets it: tags on with a gap of 10 mm every 100 mm, pull speed 120,
// vacuum rise 5 s and decay 10 s, curve angle 30, vacuum sync off, the wheel with its punch.
inline emulator::Profile cutter_profile(int model, double firmware) {
    emulator::Profile p = emulator::make_profile(model, firmware);
    p.fields['E'] = {"5", "500", "120", "3", "30", "1"};
    p.fields['o'] = {"0", "400", "4000"};
    p.fields['m'] = {"0", "0", "0", "0", "0", "1"};
    p.fields['e'] = {"50", "30", "0", "10", "2"};
    return p;
}

struct CutterRun : ControlsRun {
    explicit CutterRun(const emulator::Profile& p, int32_t frame_width = 700, uint8_t inkjet_head = 0)
        : ControlsRun(p) {
        cfg().frame_width = frame_width;
        cfg().autofeed_inkjet_head = inkjet_head;
        opened = act([this] { main.Command6.click(); });
        loading_wire = wire();
    }
    CutterRun(int model, double firmware) : CutterRun(cutter_profile(model, firmware)) {}

    // "Exit/Save" as the operator clicks it; what went on the wire.
    std::string save() {
        EXPECT_TRUE(act([] { cutter_controls().Command1.click(); }));
        return wire();
    }

    // What the cutter keeps over a power cycle, once it has worked off what it was sent (the closed
    // port no longer moves it on).
    const emulator::Profile& kept() {
        rt.run_for(2000);
        device->advance(rt.clock.now_ms());
        return device->stored();
    }

    bool opened = false;
    std::string loading_wire;  // what opening the dialog put on the wire
};
