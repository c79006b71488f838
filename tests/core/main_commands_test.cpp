// The main window's commands against an emulated plotter on the virtual clock: the test, demo and
// timed plots from the program folder, the firmware gates of the size, ink and controls buttons,
// the help texts, the firmware read-out and the plot-only queue window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calibration/form23.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/files.h"
#include "core/config_file.h"
#include "plotfiles/reader.h"
#include "plotfiles/stroke_font.h"
#include "plotfiles/vector_store.h"
#include "plotter_controls/form9.h"
#include "support/inert.h"
#include "support/plotter_run.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

// The refusal shown when a plot is started while another is still being sent.
const char* const kBusy = "Please wait until current plot has been sent";

// A PlotterRun with the main window at hand and helpers that press its controls and read back what
// was plotted.
struct MainRun : PlotterRun {
    Form1& main = forms::get<Form1>();
    // Firmware 52.1 unless a test names another.
    MainRun(int model, double firmware = 52.1) : PlotterRun(model, firmware) {
        cfg().frame_advance_each_file = 0;  // no feed after each plot: the wire holds the files alone
    }
    std::string demo(const std::string& file) const { return rt.read_file("C:\\marlo\\" + file); }
    // Each press runs as one event and must not end the program. A test that expects a message
    // queues it with expect_message before the press.
    void click(platform::CommandButton& b) { EXPECT_FALSE(rt.event([&] { b.click(); })); }
    void pick(platform::MenuItem& m) { EXPECT_FALSE(rt.event([&] { m.click(); })); }
    // Runs until nothing is being sent and no test sequence waits.
    bool run_to_end() {
        // Limit of 3600000 ms, one virtual hour. Returns false if sending and the test sequence
        // have not both finished by then.
        return rt.run_until([&] { return main.now_sending == 0 && sender().test_sequence_run == 0; }, 3600000);
    }
    // What went to the plotter after the firmware query.
    std::string plotted() const {
        std::string all = device->received();
        // Drops everything up to and including the first "!O;" (3 characters), so the result
        // starts with the first plot. Without a query the whole received text is returned.
        const size_t query = all.find("!O;");
        return query == std::string::npos ? all : all.substr(query + 3);
    }
};

// The header sent before a plotter's demo file: "LD", the name, the byte 0x03, "ML", the length
// and ";". For example announced("kemto", "1743") gives "LDkemto", 0x03, "ML1743;".
std::string announced(const std::string& name, const std::string& length) {
    return "LD" + name + '\x03' + "ML" + length + ";";
}

// Models 1, 3 and 4 get the four test files in a fixed order, each with its header, and model 4
// also gets 6595.p01. Models 5 and 6 get nothing. The beep and the final test_plot_step (5, or 6
// for model 4) come only with the plotters.
TEST(TestPlots, PlottersGetFourOneAfterTheOtherTheInkjetFiveAndTheCuttersNone) {
    for (int model : {1, 3, 4, 5, 6}) {
        SCOPED_TRACE("model " + std::to_string(model));
        MainRun run(model);
        run.click(run.main.Command2);
        ASSERT_TRUE(run.run_to_end());
        std::string expected;
        if (model < 5) {
            expected = announced("calbox", "800") + run.demo("calbox.72") + announced("demopant", "4504") +
                       run.demo("demopant.p00") + announced("ka1850", "886") + run.demo("ka1850.p20") +
                       announced("ka1850", "5977") + run.demo("ka1850.p10");
            if (model == 4) expected += announced("6595", "3578") + run.demo("6595.p01");
        }
        EXPECT_EQ(run.plotted(), expected);
        EXPECT_EQ(run.rt.host.beeps(), model < 5 ? 1 : 0);
        EXPECT_EQ(run.main.test_plot_step, model < 5 ? (model == 4 ? 6 : 5) : 0);
        EXPECT_EQ(link().port_open, 0) << "the last plot's end closes the port";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// With the third file gone, the read error is answered OK and the sequence stops after the first
// two files, with no beep.
TEST(TestPlots, APlotThatCannotBeSentEndsTheSequence) {
    MainRun run(1);
    std::filesystem::remove(run.rt.host_path("C:\\marlo\\ka1850.p20"));
    run.rt.host.answer_next_message(platform::vbOK);
    run.click(run.main.Command2);
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.rt.host.last_message().rfind("Open File Read Error ", 0), 0u) << run.rt.host.last_message();
    EXPECT_EQ(sender().test_sequence_run, 0);
    EXPECT_EQ(link().port_open, 0);
    EXPECT_EQ(run.rt.host.beeps(), 0);
    const std::string sent = announced("calbox", "800") + run.demo("calbox.72") + announced("demopant", "4504") +
                             run.demo("demopant.p00");
    EXPECT_EQ(run.plotted(), sent);

    // A later plot of its own ends without a test plot after it.
    run.pick(run.main.small_plot);
    ASSERT_TRUE(run.run_to_end());
    // The later small demo sends kemto alone, with no further test file after it.
    EXPECT_EQ(run.plotted(), sent + announced("kemto", "1743") + run.demo("kemto.p00"));
}

TEST(TestPlots, AnAbortedTestPlotEndsTheSequence) {
    MainRun run(1);
    run.click(run.main.Command2);
    // Waits until more than 100 bytes have arrived, so the abort falls inside the first test file.
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 100; }));
    // Sets both the abort and the all-sent flags before end_plot, as an abort from the queue
    // would.
    EXPECT_FALSE(run.rt.event([] {
        sender().abort_all = 255;
        sender().queue_all_sent = 255;
        end_plot();
    }));
    EXPECT_EQ(sender().test_sequence_run, 0);
    // Cleared by the test so the next plot is not taken as already sent.
    sender().queue_all_sent = 0;
    run.pick(run.main.small_plot);
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.plotted().find("LDdemopant"), std::string::npos);
}

// Each way of starting a plot is pressed while the small demo is sending: it shows kBusy, leaves
// time_find at 0, and the wire still carries only kemto.
TEST(DemoPlots, StartedDuringASendAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(MainRun&)> start;
    };
    const Case cases[] = {
        {"test plots", [](MainRun& r) { r.click(r.main.Command2); }},
        {"timed plot", [](MainRun& r) { r.click(r.main.Command11); }},
        {"large demo", [](MainRun& r) { r.pick(r.main.large_plot); }},
        {"small demo", [](MainRun& r) { r.pick(r.main.small_plot); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainRun run(1);
        run.pick(run.main.small_plot);
        ASSERT_EQ(run.main.now_sending, 1);
        run.rt.host.expect_message(kBusy);
        c.start(run);
        EXPECT_EQ(run.main.time_find, 0);
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.plotted(), announced("kemto", "1743") + run.demo("kemto.p00"));
    }
}

// Plotters get the demo with its header. Cutters get the file as it stands with no header, and
// Form13's length field keeps the value set before the plot.
TEST(DemoPlots, ByModelWithTheirNamesAndLengthsOrTheCuttersOwnAsTheyStand) {
    struct Case {
        int model;
        // A pointer to the Form1 menu entry, applied with .* to the run's main window.
        platform::MenuItem Form1::*menu;
        const char* file;
        const char* name;    // nullptr: no announcement (cutters)
        const char* length;
    };
    const Case cases[] = {
        {1, &Form1::large_plot, "demopant.p00", "demopant", "4504"},
        {4, &Form1::small_plot, "kemto.p00", "kemto", "1743"},
        {6, &Form1::large_plot, "cut3.poo", nullptr, nullptr},
        {5, &Form1::small_plot, "cut2.poo", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MainRun run(c.model);
        run.rt.event([] { forms::get<Form13>().Text6.set_text("123"); });
        run.pick(run.main.*c.menu);
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.plotted(), (c.name ? announced(c.name, c.length) : "") + run.demo(c.file));
        EXPECT_EQ(forms::get<Form13>().Text6.text(), "123") << "the drawing on show keeps its own length";
    }
}

// The button and the menu entry both set time_find to 1. The demo is followed by a version query,
// and the last message gives the time taken.
TEST(TimedPlot, TheButtonAndTheMenuTimeTheDemoAndAMissingFileLeavesNothingTimed) {
    for (bool menu : {false, true}) {
        MainRun run(1);
        if (menu)
            run.pick(run.main.Timed_plot);
        else
            run.click(run.main.Command11);
        EXPECT_EQ(run.main.time_find, 1);
        run.rt.host.answer_next_message(platform::vbOK);
        ASSERT_TRUE(run.run_to_end());
        EXPECT_NE(run.plotted().find(run.demo("demopant.p00") + "!O;"), std::string::npos);
        EXPECT_EQ(run.rt.host.last_message().rfind("Time taken = ", 0), 0u) << ::testing::PrintToString(run.rt.host.messages());
    }
    // With model 5's timed file removed the press shows the read error, and time_find goes back to
    // 0.
    MainRun run(5);
    std::filesystem::remove(run.rt.host_path("C:\\marlo\\cut3.poo"));
    run.rt.host.answer_next_message(platform::vbOK);
    run.click(run.main.Command11);
    EXPECT_EQ(run.main.time_find, 0) << "the next plot is not timed in its place";
}

// Each case is a model, a firmware version, a button, the message expected or nullptr, and the
// dialog that opens only when there is no message. Command6 on model 6 needs 20.4, and Command7 on
// model 1 needs 10.0. Command10 on model 4 works only from 80.0 up to, but not including, 85.0.
TEST(MainWindow, FirmwareGatesOfTheControlsSizeAndInkButtons) {
    struct Case {
        int model;
        double firmware;
        platform::CommandButton Form1::*button;
        const char* message;  // nullptr: the dialog opens
        const char* dialog;
    };
    const char* const kSize = "Setting for your Plotter Model/Firmware is already set";
    const char* const kInk = "Only for refilable Inkjet";
    const Case cases[] = {
        {6, 20.3, &Form1::Command6, "No Controls for this Model", "Form39"},
        {6, 20.4, &Form1::Command6, nullptr, "Form39"},
        {1, 9.9, &Form1::Command7, kSize, "Form9"},
        {1, 10.0, &Form1::Command7, nullptr, "Form9"},
        {4, 79.9, &Form1::Command10, kInk, "Form34"},
        {4, 80.0, &Form1::Command10, nullptr, "Form34"},
        {4, 84.9, &Form1::Command10, nullptr, "Form34"},
        {4, 85.0, &Form1::Command10, kInk, "Form34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " at " + std::to_string(c.firmware));
        MainRun run(c.model, c.firmware);
        if (c.message) run.rt.host.expect_message(c.message);
        run.click(run.main.*c.button);
        const auto& shown = run.rt.host.shown_forms();
        EXPECT_EQ(std::find(shown.begin(), shown.end(), c.dialog) != shown.end(), c.message == nullptr);
    }
    // The Plotter_w menu entry has the same firmware gate as Command7.
    MainRun menu(1, 9.9);
    menu.rt.host.expect_message(kSize);
    menu.pick(menu.main.Plotter_w);
}

TEST(MainWindow, FirmwareReadOutAndTheFilePort) {
    MainRun run(4, 52.1);
    run.rt.host.expect_message("Plotter Firmware version = 52.1");
    run.pick(run.main.read_version);
    // On port 99, the file port, the same menu entry shows the refusal instead of reading.
    cfg().com_port = 99;
    run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");
    run.pick(run.main.read_version);
}

// With no port chosen the firmware query had no reply and ended the program; the file port plots
// its demo to the file as before.
TEST(MainWindow, DemoTimedAndTestPlotsAndThePlotterReportWithNoPortSaySoAndGoOn) {
    // Every press that would plot or ask the plotter. With no port chosen, each must show "No Com
    // Port Set", output nothing and leave no answer queued.
    const std::pair<const char*, std::function<void(Form1&)>> presses[] = {
        {"large demo", [](Form1& m) { m.large_plot.click(); }},
        {"small demo", [](Form1& m) { m.small_plot.click(); }},
        {"timed plot", [](Form1& m) { m.Command11.click(); }},
        {"timed plot menu", [](Form1& m) { m.Timed_plot.click(); }},
        {"test plots", [](Form1& m) { m.Command2.click(); }},
        {"plotter report", [](Form1& m) { m.show_all_plotter.click(); }},
    };
    for (int model : {1, 5}) {
        MainRun run(model);
        cfg().com_port = 0;
        for (const auto& [name, press] : presses) {
            SCOPED_TRACE(name);
            run.rt.host.expect_message("No Com Port Set");
            EXPECT_TRUE(run.outputs_of([&] { press(run.main); }).empty());
            EXPECT_EQ(run.rt.host.pending_answers(), 0u);
            // No timed plot is left pending to time the next plot.
            EXPECT_EQ(run.main.time_find, 0);
        }
    }
    // On the file port the small demo is written unchanged, with no header, to the output file
    // named in the message.
    MainRun file(1);
    cfg().com_port = kFilePort;
    file.rt.host.expect_message("Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt");
    file.pick(file.main.small_plot);
    EXPECT_EQ(file.rt.read_file("C:\\marlo_system_output_files\\marlo_hpgl.plt"), file.demo("kemto.p00"));
}

// The sender has written a plot's last block while the plotter still holds kilobytes of it: a
// query now would wait behind them, and the link, taking the silence for a dead line, ended the
// program. The plotter's status, answered at once, says when it has drawn everything.
TEST(MainWindow, DialogsThatAskThePlotterWaitUntilItHasDrawnThePlot) {
    // While the large demo is sending, the report is refused before any output. After sending
    // ends, the device still buffers over 4000 bytes.
    MainRun run(1);
    run.pick(run.main.large_plot);
    run.rt.host.expect_message("Please wait until current plot has been sent");
    EXPECT_TRUE(run.outputs_of([&] { run.main.show_all_plotter.click(); }).empty()) << "nothing inside the plot";
    EXPECT_EQ(run.main.now_sending, 1);
    ASSERT_TRUE(run.rt.run_until([&] { return run.main.now_sending == 0; }));
    EXPECT_EQ(run.rt.host.last_message(), "Please wait until current plot has been sent") << "the plot went on";
    ASSERT_GT(run.device->buffered(), 4000u) << "the plotter is still drawing";
    run.rt.host.expect_message("Please wait until current plot has been sent");
    // Command7 now sends only the status query and, seeing the plot unfinished, shows the refusal
    // and does not open Form9.
    EXPECT_EQ(run.outputs_of([&] { run.main.Command7.click(); }), std::vector<std::string>{"\x1b.O;"});
    run.rt.host.expect_message("Please wait until current plot has been sent");
    run.pick(run.main.read_version);
    EXPECT_FALSE(forms::get<Form9>().visible());

    // Once the buffer is empty, the version read starts with the status query. A second read right
    // after sends nothing, since the status is asked once after each plot.
    run.rt.run_until([&] { return run.device->buffered() == 0; });
    run.rt.host.expect_message("Plotter Firmware version = 52.1");
    EXPECT_EQ(run.outputs_of([&] { run.main.read_version.click(); }).front(), "\x1b.O;");
    run.rt.host.expect_message("Plotter Firmware version = 52.1");
    EXPECT_EQ(run.outputs_of([&] { run.main.read_version.click(); }), std::vector<std::string>{})
        << "asked once after each plot";
}

// Command1 and Command8 show items 15 to 22 of section 1 joined by differing runs of CR, and the
// two expected strings fix each layout.
TEST(MainWindow, HelpButtonsShowTheHelpTextsEachBrokenItsOwnWay) {
    MainRun run(1);
    auto item = [](int n) { return language_text(1, n); };
    run.rt.host.expect_message(item(15) + "\r\r" + item(16) + "\r" + item(17) + "\r" + item(18) + "\r" + item(19) +
                               "\r\r" + item(20) + "\r" + item(21) + "\r" + item(22));
    run.click(run.main.Command1);
    run.rt.host.expect_message(item(15) + "\r\r" + item(16) + "\r" + item(17) + "\r\r" + item(18) + "\r" + item(19) +
                               "\r" + item(20) + "\r" + item(21) + "\r\r" + item(22) + "\r");
    run.click(run.main.Command8);
}

// Command3 sets tamra, hides the main window and shows Form8 as a plot-only queue: "Plot All"
// caption, Command3 hidden, list and labels shown. Command4 clears tamra.
TEST(MainWindow, TamraShowsThePlotOnlyQueueWindowUntilVizorOpens) {
    MainRun run(1);
    Form8& queue = forms::get<Form8>();
    run.click(run.main.Command3);
    EXPECT_EQ(run.main.tamra, 1);
    EXPECT_TRUE(queue.visible());
    EXPECT_FALSE(run.main.visible());
    EXPECT_EQ(queue.Command2.caption(), "Plot All");
    EXPECT_FALSE(queue.Command3.visible());
    EXPECT_TRUE(queue.List1.visible() && queue.Text1.visible() && queue.Label1.visible() && queue.Label7.visible());
    run.click(run.main.Command4);
    EXPECT_EQ(run.main.tamra, 0);
}

// The second-to-last form shown must be Form31 and the last Form23, which stays visible.
TEST(MainWindow, CalibrateFlashesTheNoticeThenOpensTheCalibrationMenu) {
    MainRun run(1);
    run.click(run.main.Command9);
    const auto& shown = run.rt.host.shown_forms();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "Form31");
    EXPECT_EQ(shown.back(), "Form23");
    EXPECT_TRUE(forms::get<Form23>().visible());
}

// inert_controls lists the main window's controls that do nothing when pressed, and the list must
// be empty.
TEST(MainWindow, EveryButtonAndMenuEntryDoesSomething) {
    MainRun run(1);
    EXPECT_EQ(inert_controls(run.main), std::vector<std::string>{});
}

// The demo and test plots are small markers of what their names say, as long as the length the
// plotter is told.
TEST(DemoFiles, EachIsAMarkerAsLongAsItsAnnouncedLength) {
    // Each file is read with the plot reader after the new-installation defaults and the stroke
    // font are loaded. Dividing an extent by 40 gives millimetres: for example, kemto's 1743 mm
    // length is 69720 units. Test files are checked against their announced length, and the cutter
    // files against width only.
    TestRuntime rt;
    struct Case {
        std::string file;
        double length_mm, width_mm;
    };
    std::vector<Case> cases;
    for (const auto& p : Form1::test_plot_files()) cases.push_back({p.file, std::stod(p.length), 0});
    cases.push_back({"kemto.p00", 1743, 740});
    cases.push_back({"cut2.poo", 0, 740});
    cases.push_back({"cut3.poo", 0, 1500});
    set_new_installation_defaults(cfg());
    plotfiles::load_stroke_font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto& r = plotfiles::reader();
        // Pen and reading state are reset per file, so one file's extents do not carry into the
        // next.
        r.reset_current_pen();
        r.reset_reading_for_file();
        r.read_plot_file("C:\\marlo\\" + c.file);
        EXPECT_TRUE(rt.host.messages().empty());
        EXPECT_GT(plotfiles::vector_store().vector_count, 100);
        if (c.length_mm > 0) {
            EXPECT_NEAR(r.total_extent_x / 40.0, c.length_mm, 0.5);
        }
        if (c.width_mm > 0) {
            EXPECT_NEAR(r.total_extent_y / 40.0, c.width_mm, 0.5);
        }
    }
}

}  // namespace
