// A switched-off plotter, or one that answers nonsense, while a dialog that only reads its
// settings opens: the dialog says so and closes, and the program and the rest of the run go on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calibration/form33.h"
#include "calibration/form45.h"
#include "calibration/form6.h"
#include "calibration/form71.h"
#include "core/config_file.h"
#include "core/form12.h"
#include "core/link.h"
#include "core/reports.h"
#include "plotter_controls/controls_run.h"
#include "plotter_controls/form39.h"
#include "plotter_controls/form55.h"
#include "plotter_controls/form56.h"
#include "plotter_controls/form57.h"
#include "plotter_controls/form59.h"
#include "plotter_controls/form65.h"
#include "plotter_controls/form9.h"

namespace {

const char* const kNoData = "No Data from Plotter, Check Connections and Port Numbers";

struct Opening {
    const char* what;
    int model;
    double firmware;
    bool version_read_before;  // the firmware was read earlier in the run: the dialog's own query fails
    std::function<void(Form1&)> open;
    std::function<platform::Form&()> dialog;
};

template <class F>
std::function<platform::Form&()> dialog_of() {
    return []() -> platform::Form& { return forms::get<F>(); };
}

template <class F>
std::function<void(Form1&)> show() {
    return [](Form1&) { forms::get<F>().show(); };
}

}  // namespace

TEST(SilentPlotter, ADialogThatOnlyReadsSaysSoAndClosesAndTheRunGoesOn) {
    const Opening openings[] = {
        {"Plotter Controls", 1, 52.1, false, [](Form1& m) { m.Command6.click(); }, dialog_of<Form7>()},
        {"Controls menu", 2, 52.1, true, [](Form1& m) { m.plotter_controls.click(); }, dialog_of<Form7>()},
        {"cutter Controls", 5, 78.0, false, [](Form1& m) { m.Command6.click(); }, dialog_of<Form39>()},
        {"cutter Controls read", 5, 78.0, true, show<Form39>(), dialog_of<Form39>()},
        {"Plotter Size", 1, 52.1, false, [](Form1& m) { m.Command7.click(); }, dialog_of<Form9>()},
        {"Plotter Size read", 1, 52.1, true, [](Form1& m) { m.Command7.click(); }, dialog_of<Form9>()},
        {"Enter Calibration", 1, 52.1, false, show<Form6>(), dialog_of<Form6>()},
        {"Precision Calibration", 4, 52.1, true, show<Form71>(), dialog_of<Form71>()},
        {"Offset Adjustment", 5, 78.0, true, show<Form33>(), dialog_of<Form33>()},
        {"Frame to Frame Adjust", 6, 78.0, false, show<Form45>(), dialog_of<Form45>()},
        {"Drag Blade", 5, 78.0, true, show<Form55>(), dialog_of<Form55>()},
        {"Oscillating Blade", 5, 78.0, true, show<Form56>(), dialog_of<Form56>()},
        {"Wheel Blade", 5, 78.0, true, show<Form57>(), dialog_of<Form57>()},
        {"Punch", 5, 78.0, true, show<Form59>(), dialog_of<Form59>()},
        {"Inkjet Settings", 6, 78.0, true, show<Form65>(), dialog_of<Form65>()},
    };
    for (const Opening& o : openings) {
        ControlsRun run(emulator::make_profile(o.model, o.firmware));
        cfg().usb_connection = 1;  // the inkjet plotter's baud hunt has its own test
        if (o.version_read_before) {
            ASSERT_TRUE(run.act([&] { run.main.version(); })) << o.what;
        }
        run.device->faults.silent = true;
        run.rt.host.expect_message(kNoData);
        EXPECT_TRUE(run.act([&] { o.open(run.main); })) << o.what << ": the program goes on";
        EXPECT_FALSE(o.dialog().loaded()) << o.what;
        EXPECT_EQ(link().port_open, 0) << o.what;
        EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{kNoData}) << o.what;
        // Switched on again, the same opening reads it.
        run.device->faults.silent = false;
        EXPECT_TRUE(run.act([&] { o.open(run.main); })) << o.what;
        EXPECT_TRUE(o.dialog().visible()) << o.what;
    }
}

TEST(SilentPlotter, AnImpossibleFirmwareVersionClosesTheDialogOnly) {
    ControlsRun run(emulator::make_profile(1, 52.1));
    run.device->set_field('O', 5, "0");
    run.rt.host.expect_message("Incorrect response from Plotter");
    EXPECT_TRUE(run.act([&] { run.main.Command6.click(); }));
    EXPECT_FALSE(forms::get<Form7>().loaded());
    run.rt.host.expect_message("Incorrect response from Plotter");
    EXPECT_TRUE(run.act([&] { run.main.read_version.click(); }));
    run.device->set_field('O', 5, "521");
    run.rt.host.expect_message("Plotter Firmware version = 52.1");
    EXPECT_TRUE(run.act([&] { run.main.read_version.click(); }));
}

// The plotter's port goes away (an adapter pulled out) at the dialog's first query: the retries and
// the inkjet plotter's baud hunt cannot open it again, and the operator hears of it once, with the
// reason, not once for every opening tried.
TEST(SilentPlotter, APlotterThatVanishesAtTheFirstQueryIsSaidOnce) {
    const char* const kGone = "open com  1 error\remulated line: no such device";
    struct Case {
        const char* what;
        emulator::Profile profile;
        std::function<void(Form1&)> open;
        std::function<platform::Form&()> dialog;
    };
    const Case cases[] = {
        {"pen plotter", emulator::make_profile(1, 52.1), [](Form1& m) { m.Command6.click(); }, dialog_of<Form7>()},
        {"inkjet plotter on a serial line", inkora_profile(52.1), [](Form1& m) { m.Command6.click(); },
         dialog_of<Form7>()},
        {"cutter", emulator::make_profile(5, 78.0), [](Form1& m) { m.Command6.click(); }, dialog_of<Form39>()},
    };
    for (const Case& c : cases) {
        ControlsRun run(c.profile);
        run.device->on_log = [&](const emulator::LogEntry& e) {
            if (e.meaning.rfind("query", 0) == 0) run.line->unplugged = true;
        };
        run.rt.host.expect_message(kGone);
        EXPECT_TRUE(run.act([&] { c.open(run.main); })) << c.what << ": the program goes on";
        EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{kGone}) << c.what;
        EXPECT_FALSE(c.dialog().loaded()) << c.what;
        EXPECT_EQ(link().port_open, 0) << c.what;
        EXPECT_FALSE(forms::get<Form12>().visible()) << c.what;

        // Plugged in again, the same opening reads it.
        run.device->on_log = nullptr;
        run.line->unplugged = false;
        EXPECT_TRUE(run.act([&] { c.open(run.main); })) << c.what;
        EXPECT_TRUE(c.dialog().visible()) << c.what;
    }
}

// The inkjet plotter on a serial line is asked again at the other rates first; with no answer at
// any, the rate it was left at is kept as before, and the dialog closes.
TEST(SilentPlotter, TheInkjetPlottersBaudHuntEndsTheReadingNotTheProgram) {
    ControlsRun run(inkora_profile(52.1));
    run.device->faults.silent = true;
    run.rt.host.expect_message(kNoData);
    EXPECT_TRUE(run.act([&] { run.main.Command6.click(); }));
    EXPECT_FALSE(forms::get<Form7>().loaded());
    EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{kNoData}) << "one message, not one a query";
    EXPECT_EQ(cfg().baud_div10, 3840);
    EXPECT_EQ(run.settings_line(37), "3840");
}

// The report of a plotter that stops answering ends where it stopped, and says so.
TEST(SilentPlotter, ThePlotterReportSaysWhereTheAnswersStopped) {
    ControlsRun run(emulator::make_profile(1, 52.1));
    run.device->faults.silent = true;
    run.rt.host.expect_message(kNoData);
    EXPECT_TRUE(run.act([&] { run.main.show_all_plotter.click(); }));
    EXPECT_EQ(run.rt.read_file(kPlotterReportFile),
              "No more settings were read: No Data from Plotter, Check Connections and Port Numbers\r\n");
    EXPECT_FALSE(forms::get<Form12>().loaded());
}
