// The Vizor window's panel: the exact commands each button sends, the port closed after them, the
// keypad, and the refusal of device commands while a plot is going out.
#include <gtest/gtest.h>

#include "core/form1.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

using Outputs = std::vector<std::string>;

TEST(Panel, EachButtonSendsItsCommandsAsTheyStandAndClosesThePort) {
    // sent lists the text chunks written to the port, in order. An empty list means nothing went
    // out.
    struct Case {
        const char* name;
        int model;
        std::function<void(Form13&)> press;
        Outputs sent;
        const char* test_caption;  // the "Test" button's caption afterwards
    };
    // Typed millimetres go out at forty times their value: Adv 435 gives 17400, Advance 25 gives
    // 1000, outline 100 by 12.51 gives 4000 by 500.4. With rotate set, 100 by 50 goes out as 2000
    // by 4000, with the axes swapped.
    const Case cases[] = {
        {"Adv", 6, [](Form13& v) { v.Text16.set_text("435"); v.Command32.click(); }, {"SP1;PU0,0;!G17400;SP0;"}, "Test"},
        {"Adv counts text that is not a number as 0", 6,
         [](Form13& v) { v.Text16.set_text("far"); v.Command32.click(); }, {"SP1;PU0,0;!G0;SP0;"}, "Test"},
        {"Plot Outline", 5,
         [](Form13& v) { v.Text6.set_text("100"); v.Text7.set_text("12.51"); v.Command31.click(); },
         {"SP3;PU0,0;", "PD0,500.4,4000,500.4,4000,0,0,0;", "PU0,0;SP0;"}, "Test"},
        {"Plot Outline of a turned drawing", 5,
         [](Form13& v) { v.rotate = 1; v.Text6.set_text("100"); v.Text7.set_text("50"); v.Command31.click(); },
         {"SP3;PU0,0;", "PD0,4000,2000,4000,2000,0,0,0;", "PU0,0;SP0;"}, "Test"},
        {"Advance", 1, [](Form13& v) { v.Text11.set_text("25"); v.Command23.click(); }, {"!A1000;SP0;"}, "Test"},
        {"Test", 1, [](Form13& v) { v.Command18.click(); }, {"PU0,0;PD200,0,200,3000,0,3000,0,0;PU0,0;SP0;"}, "Test"},
        {"Knife on the cutter", 5, [](Form13& v) { v.Command22.click(); }, {"SP1;PU0,0;SP0;"}, "Test Knife"},
        {"Knife on a pen plotter", 2, [](Form13& v) { v.Command22.click(); }, {}, "Test Knife"},
        {"Pen on the cutter", 5, [](Form13& v) { v.Command21.click(); }, {"SP2;PU0,0;SP0;"}, "Test Pen"},
        {"Abort Plot", 1, [](Form13& v) { v.Command11.click(); }, {"\x1b.K"}, "Test"},
    };
    // Each case builds a new PlotRun of its own model, so no state from one case carries into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(c.model);
        // Command11 is made visible in every case so that the Abort Plot case can press it.
        run.viewer.Command11.set_visible(true);
        EXPECT_EQ(run.outputs_of([&] { c.press(run.viewer); }), c.sent);
        EXPECT_EQ(run.viewer.Command18.caption(), c.test_caption);
        // The port must be closed both in link() and on the Form1 MSComm1 control.
        EXPECT_EQ(link().port_open, 0);
        EXPECT_FALSE(forms::get<Form1>().MSComm1.PortOpen());
    }
}

// Each click of Command20 sends one command and flips the caption. viewer.last records that the
// device is paused.
TEST(Panel, PauseAndContinueAlternateAndTheCaptionFollows) {
    PlotRun run;
    EXPECT_EQ(run.outputs_of([&] { run.viewer.Command20.click(); }), Outputs{"\x1bP"});
    EXPECT_EQ(run.viewer.Command20.caption(), "Continue");
    EXPECT_EQ(run.viewer.last, 1);
    // The string is split because a hex escape runs on through every hex digit. Written as one
    // literal, the C would be read into the escape.
    EXPECT_EQ(run.outputs_of([&] { run.viewer.Command20.click(); }), Outputs{"\x1b" "C"});
    EXPECT_EQ(run.viewer.Command20.caption(), "Pause");
    EXPECT_EQ(link().port_open, 0) << "a port it opened itself is closed again";
}

TEST(Panel, AJogRunsFromThePressToTheRelease) {
    PlotRun run;
    const std::pair<platform::CommandButton Form13::*, const char*> arrows[] = {
        {&Form13::Command7, "!b4;"}, {&Form13::Command8, "!b3;"}, {&Form13::Command15, "!b2;"},
        {&Form13::Command14, "!b1;"}};
    // The arrows are only reachable once the keypad is shown.
    run.event([&] { run.viewer.Command3.click(); });  // the keypad shows the arrows
    // mouse_down sends the move and leaves the port open. mouse_up sends the stop and closes the
    // port.
    for (const auto& [arrow, move] : arrows) {
        platform::CommandButton& button = run.viewer.*arrow;
        EXPECT_EQ(run.outputs_of([&] { button.mouse_down(); }), Outputs{move});
        EXPECT_EQ(link().port_open, 1) << "open while the arrow is held";
        EXPECT_EQ(run.outputs_of([&] { button.mouse_up(); }), Outputs{"\x1bS"});
        EXPECT_EQ(link().port_open, 0);
    }
}

// With the stream going to a file there is no plotter: each command says so instead of doing nothing.
TEST(Panel, WithThePortSetToFileTheDeviceCommandsSaySoAndSendNothing) {
    // kFilePort sends the stream to a file, so the test has no device to talk to.
    PlotRun run(6, [](Settings& s) { s.plotter1_port = kFilePort; });
    const std::pair<const char*, std::function<void(Form13&)>> presses[] = {
        {"Test", [](Form13& v) { v.Command18.click(); }},
        {"Advance", [](Form13& v) { v.Command23.click(); }},
        {"Knife", [](Form13& v) { v.Command22.click(); }},
        {"Adv", [](Form13& v) { v.Command32.click(); }},
        {"jog", [](Form13& v) { v.Command3.click(); v.Command7.mouse_down(); v.Command7.mouse_up(); }},
    };
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        run.rt.host.expect_message("No Plotter to read or set: the Port is set to File");
        EXPECT_TRUE(run.outputs_of([&] { press(run.viewer); }).empty());
        // Zero pending answers shows that the registered message was actually raised for this
        // press.
        EXPECT_EQ(run.rt.host.pending_answers(), 0u) << "the operator is told";
        // The line is never opened, not just left unwritten.
        EXPECT_EQ(run.line->openings, 0);
    }
    // The Knife press still renamed the Test button, even though it sent nothing.
    EXPECT_EQ(run.viewer.Command18.caption(), "Test Knife") << "the tool is still named";
}

TEST(Panel, DeviceCommandsWaitUntilThePlotHasBeenSent) {
    // "Plot Outline" is the static cutter's button, "Adv" the autofeed cutter's.
    for (int model : {5, 6}) {
        SCOPED_TRACE(model);
        PlotRun run(model);
        // now_sending is set directly to stand in for a plot going out. It is cleared at the end
        // of each model's run.
        forms::get<Form1>().now_sending = 1;
        std::vector<std::function<void()>> presses = {
            [&] { run.viewer.Command18.click(); }, [&] { run.viewer.Command21.click(); },
            [&] { run.viewer.Command22.click(); }, [&] { run.viewer.Command23.click(); },
            [&] { run.viewer.Command19.click(); }, [&] { run.viewer.Command7.mouse_down(); },
        };
        // Each model adds the button that belongs to it: Plot Outline for model 5, Adv for model
        // 6.
        if (model == 5) presses.push_back([&] { run.viewer.Command31.click(); });
        if (model == 6) presses.push_back([&] { run.viewer.Command32.click(); });
        run.event([&] { run.viewer.Command3.click(); });
        for (size_t i = 0; i < presses.size(); ++i) {
            run.rt.host.expect_message("Please wait until current plot has been sent");
            EXPECT_TRUE(run.outputs_of(presses[i]).empty()) << i;
            EXPECT_EQ(run.rt.host.pending_answers(), 0u) << i;
        }
        // The stop would follow a jog, but the refused mouse_down started none, so the release
        // sends nothing.
        EXPECT_TRUE(run.outputs_of([&] { run.viewer.Command7.mouse_up(); }).empty()) << "no jog was started";
        EXPECT_EQ(run.viewer.Command18.caption(), "Test");
        forms::get<Form1>().now_sending = 0;
    }
}

TEST(Panel, AbortPlotDuringASendEndsItTheAbortWay) {
    PlotRun run;
    std::string big = "IN;SP1;";
    // The 2000 PD commands make the stream long enough that the send is still under way when the
    // device has received more than 1000 bytes.
    for (int i = 0; i < 2000; ++i) big += "PD" + std::to_string(i) + ",0;";
    run.plot_file("big.plt", big);
    run.show({"big.plt"});
    run.event([&] { run.viewer.Command6.click(); });
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 1000; }));
    run.viewer.Command11.set_visible(true);
    run.event([&] { run.viewer.Command11.click(); });
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_FALSE(run.viewer.Command11.visible());
    EXPECT_TRUE(run.viewer.Command6.visible());
    const std::string& got = run.device->received();
    // The last 18 bytes are exactly the length of this string, so the stream ends with the abort
    // sequence and nothing comes after it.
    EXPECT_EQ(got.substr(got.size() - 18), "!Z;PU0,0;PU0,0;\x1b.K");
    EXPECT_TRUE(run.rt.host.messages().empty()) << "no port error: the plot was aborted";
    EXPECT_EQ(link().port_open, 0);
}

TEST(Panel, UpDatePositionReadsTheOriginAndDrawsTheFileAgain) {
    PlotRun run(5);
    run.plot_file("a.plt", marker(100, 50));
    run.show({"a.plt"});
    const size_t drawn = run.viewer.Picture1.ops().size();
    // Command19 sends two chunks. The op count matching the earlier count shows the picture was
    // cleared and drawn again, not drawn on top.
    const Outputs sent = run.outputs_of([&] { run.viewer.Command19.click(); });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], ";;");
    EXPECT_EQ(sent[1], ";!H;");
    EXPECT_EQ(run.viewer.Picture1.ops().size(), drawn) << "cleared and drawn again";
}

// Command3 shows Frame3 with its arrows. Command10 hides the frame and reveals Command17, which
// shows the frame again and hides itself.
TEST(Panel, TheKeypadShowsAndHides) {
    PlotRun run;
    run.event([&] { run.viewer.Command3.click(); });
    EXPECT_TRUE(run.viewer.Frame3.visible());
    EXPECT_TRUE(run.viewer.Command7.visible());
    EXPECT_TRUE(run.viewer.Command8.visible());
    run.event([&] { run.viewer.Command10.click(); });
    EXPECT_FALSE(run.viewer.Frame3.visible());
    EXPECT_TRUE(run.viewer.Command17.visible());
    run.event([&] { run.viewer.Command17.click(); });
    EXPECT_TRUE(run.viewer.Frame3.visible());
    EXPECT_FALSE(run.viewer.Command17.visible());
}

TEST(Panel, PlotOutlineWithoutAMarkerSizeSendsNothing) {
    PlotRun run(5);
    // An empty Text6 means there is no marker size, so Command31 raises the message and sends
    // nothing.
    run.viewer.Text6.set_text("");
    run.rt.host.expect_message("No marker size to outline: show a file first");
    EXPECT_TRUE(run.outputs_of([&] { run.viewer.Command31.click(); }).empty());
}

}  // namespace
}  // namespace plot_run_test
