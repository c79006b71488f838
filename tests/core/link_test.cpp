/*
 * Tests the plotter link against an emulated device on a virtual clock. Each test builds a
 * PlotterRun for a model and firmware, then runs the code under test inside rt.event. rt.event
 * returns true when the program ended, as the tests that expect ended() show. The test then checks
 * the bytes the device received, the shared state held by link() and cfg(), the forms fetched
 * through forms::get, the virtual time and the host's messages. link(), cfg() and the forms are
 * reached through accessors rather than through the run, so a test resets whatever fields it
 * depends on before acting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/form1.h"
#include "core/form11.h"
#include "core/form12.h"
#include "core/form38.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "support/plotter_run.h"

namespace {

// Keeps only the device log entries whose meaning starts with "query" (rfind at 0 is a prefix
// test), each as its bytes plus "@" and the line rate it arrived at, so a test can tell which
// queries the device actually heard and at which rate.
std::vector<std::string> queries_of(const emulator::Device& d) {
    std::vector<std::string> out;
    for (const auto& e : d.log())
        if (e.meaning.rfind("query", 0) == 0) out.push_back(e.bytes + " @" + std::to_string(e.line_rate));
    return out;
}

}  // namespace

// With model 4 at firmware 55.3 the version reply gives ver, the block size shown on form11 and
// neg_offset. do_once becomes 255, which is what keeps the second call from sending anything.
TEST(PlotterLink, VersionQueryCarriesExactlyItsBytesAndAnswersOncePerRun) {
    PlotterRun run(4, 55.3);
    auto& f1 = forms::get<Form1>();
    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_EQ(run.device->received(), ";!O;");
    EXPECT_DOUBLE_EQ(f1.ver, 55.3);
    EXPECT_EQ(f1.do_once, 255);
    EXPECT_EQ(f1.new_block, 500);
    EXPECT_EQ(forms::get<form11>().Label2.caption(), "ST-B/S = 500");
    EXPECT_EQ(f1.neg_offset, 500);
    EXPECT_EQ(link().port_open, 0) << "each query closes the port again";
    // One exchange takes 800 ms of virtual time, and the unchanged clock after the second call
    // confirms that no wait happened either.
    EXPECT_EQ(run.rt.clock.now_ms(), 800);

    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_EQ(run.device->received(), ";!O;") << "a second reading sends nothing";
    EXPECT_EQ(run.rt.clock.now_ms(), 800);
}

// Each case gives the text put in field 5 of the 'O' reply, the version expected from it, the
// block size chosen, and whether the program ends with the incorrect-response message. In the
// table, 42.5 and 89.9 get 500 while 50.0, 63.0 and 90.0 get 50. 100.0, 0.9 and a non-number end
// the program.
TEST(PlotterLink, VersionChoosesTheBlockSizeOrEndsOnAnImpossibleVersion) {
    struct Case {
        const char* field5;
        double ver;
        int block;
        bool ends;
    };
    const Case cases[] = {
        {"425", 42.5, 500, false}, {"500", 50.0, 50, false},  {"630", 63.0, 50, false},
        {"899", 89.9, 500, false}, {"900", 90.0, 50, false},  {"1005", 10.05, 50, false},
        {"1000", 100.0, 50, true}, {"10", 1.0, 50, false},    {"9", 0.9, 50, true},
        {"abc", 0.0, 50, true},
    };
    // A fresh run per case, so do_once starts unread and each case sends its own query.
    for (const auto& c : cases) {
        PlotterRun run(1, 12.0);
        run.device->set_field('O', 5, c.field5);
        if (c.ends) run.rt.host.expect_message("Incorrect response from Plotter");
        auto& f1 = forms::get<Form1>();
        EXPECT_EQ(run.rt.event([&] { f1.version(); }), c.ends) << c.field5;
        EXPECT_NEAR(f1.ver, c.ver, 1e-9) << c.field5;
        EXPECT_EQ(f1.new_block, c.block) << c.field5;
        // An ending case leaves do_once at 0, so the version counts as not yet read.
        EXPECT_EQ(f1.do_once, c.ends ? 0 : 255) << c.field5;
        // Every case that lands on the block of 50 must also show the serial-link caption and hint
        // on form11.
        if (c.block == 50) {
            EXPECT_EQ(forms::get<form11>().Label2.caption(), "IN-B/S = 50") << c.field5;
            EXPECT_TRUE(forms::get<form11>().Label9.visible()) << "the serial link's hint";
        }
    }
}

// Field 4 sets neg_offset only when it fits. "40000" is rejected and the previous -7 stays, while
// "-32768.4" is accepted and becomes -32768.
TEST(PlotterLink, NegOffsetOutOfItsRangeKeepsItsValue) {
    PlotterRun run(4, 52.1);
    auto& f1 = forms::get<Form1>();
    f1.neg_offset = -7;
    run.device->set_field('O', 4, "40000");
    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_EQ(f1.neg_offset, -7);
    // Clearing do_once lets version() query again, since a value of 255 makes the second call send
    // nothing.
    f1.do_once = 0;
    run.device->set_field('O', 4, "-32768.4");
    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_EQ(f1.neg_offset, -32768);
}

// Each case sets the fields the emulated device replies with and the faults it injects, then
// checks the raw reply text, the status and fields 1 to 5.
TEST(PlotterLink, RepliesAreSplitIntoTheFieldsWhateverArrived) {
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        bool cr_in_middle, no_cr;
        std::string text;
        int status;
        std::vector<std::string> expect;  // fields 1 to 5 afterwards
    };
    // Fields beyond those in the reply keep their old letters, so parsing never blanks the rest of
    // the table. A stray CR or a missing CR sets status 255 but still splits the fields. Without
    // the CR, the last field loses its final character ("333" becomes "33"). A reply of one empty
    // field gives empty text and status 255, yet field 1 is still overwritten.
    const Case cases[] = {
        {"three numbers", {"1", "22", "333"}, false, false, "1,22,333\r", 0, {"1", "22", "333", "d", "e"}},
        {"CR in the middle", {"1", "22", "333"}, true, false, "1\r,22,333\r", 255, {"1\r", "22", "333", "d", "e"}},
        {"no CR", {"1", "22", "333"}, false, true, "1,22,333", 255, {"1", "22", "33", "d", "e"}},
        {"one character", {""}, false, false, "", 255, {"", "b", "c", "d", "e"}},
        {"two commas", {"", "", ""}, false, false, ",,\r", 0, {"", "", "", "d", "e"}},
    };
    for (const auto& c : cases) {
        PlotterRun run(1, 12.0);
        run.device->set_reply('o', c.fields);
        run.device->faults.cr_in_middle = c.cr_in_middle;
        run.device->faults.no_cr = c.no_cr;
        auto& l = link();
        // Marker values that show which fields a reply overwrote.
        l.reply_fields[1] = "a", l.reply_fields[2] = "b", l.reply_fields[3] = "c", l.reply_fields[4] = "d";
        l.reply_fields[5] = "e";
        ASSERT_FALSE(run.rt.event([] { query_once("!o;"); })) << c.name;
        EXPECT_EQ(l.reply_text, c.text) << c.name;
        EXPECT_EQ(l.reply_status, c.status) << c.name;
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(l.reply_fields[i], c.expect[i - 1]) << c.name << " field " << i;
    }
}

// A reply of 130 comma-separated values: fields 1 to 100 are stored, the rest are dropped without
// an error status.
TEST(PlotterLink, ReplyFieldsBeyondAHundredAreDropped) {
    PlotterRun run(1, 12.0);
    std::string values;
    for (int i = 1; i <= 130; ++i) values += (i > 1 ? "," : "") + std::to_string(i);
    run.device->set_field('o', 1, values);
    ASSERT_FALSE(run.rt.event([] { query_once("!o;"); }));
    EXPECT_EQ(link().reply_status, 0);
    EXPECT_EQ(link().reply_fields[1], "1");
    EXPECT_EQ(link().reply_fields[100], "100");
    EXPECT_EQ(link().reply_fields[0], "") << "index 0 is never used";
}

// A silent device gets the same query three times. 800 + 500 + 800 + 500 + 800 = 3400 ms is three
// 800 ms waits with 500 ms between them, and then the program ends with the message.
TEST(PlotterLink, APlotterThatNeverAnswersEndsTheProgramAfterThreeQueries) {
    PlotterRun run(1, 12.0);
    run.device->faults.silent = true;
    run.rt.host.expect_message("No Data from Plotter, Check Connections and Port Numbers, Program will Close");
    EXPECT_TRUE(run.rt.event([] { forms::get<Form1>().version(); }));
    EXPECT_EQ(run.device->received(), ";!O;;!O;;!O;");
    EXPECT_EQ(run.rt.clock.now_ms(), 800 + 500 + 800 + 500 + 800);
    EXPECT_TRUE(run.rt.runtime().ended());
}

// Model 4 on USB (usb_connection 1) gets no baud hunt: three unanswered queries end the program as
// they do for model 1.
TEST(PlotterLink, AnInkoraOnUsbThatNeverAnswersEndsTheProgramLikeTheOthers) {
    PlotterRun run(4, 52.1);
    cfg().usb_connection = 1;
    run.device->faults.silent = true;
    run.rt.host.expect_message("No Data from Plotter, Check Connections and Port Numbers, Program will Close");
    EXPECT_TRUE(run.rt.event([] { query_version(); }));
    EXPECT_EQ(queries_of(*run.device).size(), 3u);
}

// Model 4 on a serial line instead hunts for a rate. on_log records the baud code in cfg and the
// Form38 text at each query the device hears. The program does not end.
TEST(PlotterLink, AnInkoraOnASerialLinkThatNeverAnswersHuntsForItsRateAndGoesOn) {
    PlotterRun run(4, 52.1);
    run.device->faults.silent = true;
    std::vector<int32_t> codes;
    std::vector<std::string> told;
    run.device->on_log = [&](const emulator::LogEntry& e) {
        if (e.meaning.rfind("query", 0) != 0) return;
        codes.push_back(cfg().baud_div10);
        told.push_back(forms::get<Form38>().loaded() ? forms::get<Form38>().Text1.text() : "");
    };
    EXPECT_FALSE(run.rt.event([] { query_version(); }));
    // Two queries at 9600, then three at 38400. The fourth is sent with code 1920, which also
    // opens the port at 38400 (see port_settings below), while Form38 announces 19200.
    EXPECT_EQ(queries_of(*run.device), (std::vector<std::string>{"!O; @9600", "!O; @9600", "!O; @38400",
                                                                  "!O; @38400", "!O; @38400"}));
    EXPECT_EQ(codes, (std::vector<int32_t>{960, 960, 3840, 1920, 3840}));
    EXPECT_EQ(told[3], "Plotter Not Responding Trying again at 19200 Baud Rate");
    // Five queries: the first wait of 800 ms, then four rounds of a 500 ms pause and an 800 ms
    // wait, 6000 ms in all.
    EXPECT_EQ(run.rt.clock.now_ms(), 800 + 4 * (500 + 800));
    auto shown = run.rt.host.shown_forms();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Form38"), 1);
    EXPECT_FALSE(forms::get<Form38>().loaded()) << "unloaded after the hunt";
    EXPECT_EQ(cfg().baud_div10, 3840);
    EXPECT_EQ(run.settings_line(37), "3840");
    EXPECT_EQ(link().reply_status, 255);
    EXPECT_FALSE(run.rt.runtime().ended());
}

// Starting from code 3840 the order is two tries at the current rate, then 960, 1920 and 3840, the
// same tail as the hunt from 9600.
TEST(PlotterLink, TheHuntFromAnotherRateTriesItOnceMoreThenEachRateInTurn) {
    PlotterRun run(4, 52.1);
    cfg().baud_div10 = 3840;
    run.device->faults.silent = true;
    std::vector<int32_t> codes;
    run.device->on_log = [&](const emulator::LogEntry& e) {
        if (e.meaning.rfind("query", 0) == 0) codes.push_back(cfg().baud_div10);
    };
    EXPECT_FALSE(run.rt.event([] { query_version(); }));
    EXPECT_EQ(queries_of(*run.device), (std::vector<std::string>{"!O; @38400", "!O; @38400", "!O; @9600",
                                                                  "!O; @38400", "!O; @38400"}));
    EXPECT_EQ(codes, (std::vector<int32_t>{3840, 3840, 960, 1920, 3840}));
    EXPECT_EQ(run.settings_line(37), "3840");
    EXPECT_FALSE(run.rt.runtime().ended());
}

// With strict_baud the device hears only queries at its own rate, set to 38400 by the "!b3840;" it
// received. The three ";!O;" in received() include two sent at 9600 that the log shows were never
// heard as queries, so the answer came on the first try at 38400.
TEST(PlotterLink, TheHuntFindsAnInkoraLeftAtTheOtherRate) {
    PlotterRun run(4, 52.1);
    run.device->faults.strict_baud = true;
    run.device->receive("!b3840;", run.rt.clock.now_ms());  // the plotter was set to 38400 earlier
    run.rt.run_for(100);
    auto& f1 = forms::get<Form1>();
    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_DOUBLE_EQ(f1.ver, 52.1);
    EXPECT_EQ(run.device->received(), "!b3840;;!O;;!O;;!O;");
    EXPECT_EQ(queries_of(*run.device), (std::vector<std::string>{"!O; @38400"})) << "unheard at 9600";
    EXPECT_EQ(cfg().baud_div10, 3840);
    EXPECT_EQ(run.settings_line(37), "3840");
    EXPECT_FALSE(forms::get<Form38>().loaded()) << "unloaded after the hunt";
    // The main window's text starts with the found model's port notice, checked by prefix only.
    EXPECT_EQ(forms::get<Form1>().Text1.text().find("Inkora on Com"), 0u);
}

// Model 5 first sends "!I0;" with no leading ";", then the pass query with its two numbers and
// "SP1;". The mark placed at 800,300 on the emulated sheet comes back as 780 in field 1 and 320 in
// field 4.
TEST(PlotterLink, SensorPassSendsIdleAloneThenItsQuery) {
    PlotterRun run(5, 80.0);
    run.device->sheet.add_mark(800, 300);
    ASSERT_FALSE(run.rt.event([] { query_sensor_pass(400, -100); }));
    EXPECT_EQ(run.device->received(), "!I0;;!S 400,-100;SP1;");
    EXPECT_EQ(link().reply_fields[1], "780");
    EXPECT_EQ(link().reply_fields[4], "320");
}

// Each table query sends its command with a leading ";" and in call order. reply_text is left from
// the last query, the option settings.
TEST(PlotterLink, QueriesOfTheTableSendTheirCommands) {
    PlotterRun run(5, 80.0);
    ASSERT_FALSE(run.rt.event([] {
        query_blade_settings();
        query_alignment_settings();
        query_control_settings();
        query_version();
        query_machine_settings();
        query_option_settings();
    }));
    EXPECT_EQ(run.device->received(), ";!n;;!e;;!E;;!O;;!m;;!o;");
    EXPECT_EQ(link().reply_text, "1,400,4000\r");
    // A second run for model 4 checks the jet test query. It clears query_busy afterwards and
    // leaves 0 in field 5.
    PlotterRun inkjet(4, 52.1);
    ASSERT_FALSE(inkjet.rt.event([] { query_jet_test(); }));
    EXPECT_EQ(inkjet.device->received(), ";!g0;");
    EXPECT_EQ(cfg().query_busy, 0);
    EXPECT_EQ(link().reply_fields[5], "0");
}

// Each case is the 'H' reply and the head and origin coordinates expected after both reads,
// starting from 1,2. Any field that is empty, not a number or beyond int32 (3000000000 is above
// 2147483647) keeps both coordinates and shows the read's own message.
TEST(PlotterLink, HeadAndOriginPositionsKeepTheirValueWhenAFieldIsNoNumberOrOutOfRange) {
    struct Case {
        const char* reply;
        int32_t head_x, head_y;
        int32_t origin_x, origin_y;
        bool head_message, origin_message;
    };
    const Case cases[] = {
        {"100,-200", 100, -200, 100, -200, false, false},
        {"40000,5", 40000, 5, 40000, 5, false, false},  // a head beyond 32767 units (820 mm) along a long bed
        {"12,abc", 1, 2, 1, 2, true, true},             // neither changes when one is no number
        {",5", 1, 2, 1, 2, true, true},
        {"3000000000,5", 1, 2, 1, 2, true, true},
    };
    for (const auto& c : cases) {
        PlotterRun run(6, 80.0);
        run.device->set_field('H', 1, c.reply);
        auto& l = link();
        l.head_x = 1, l.head_y = 2, l.origin_x = 1, l.origin_y = 2;
        // Each message is expected just before the read that shows it, since head and origin have
        // different texts.
        if (c.head_message) run.rt.host.expect_message("Can not read position from Plotter");
        ASSERT_FALSE(run.rt.event([] { read_head_position(); }));
        if (c.origin_message) run.rt.host.expect_message("Can not read Origin position from Plotter");
        ASSERT_FALSE(run.rt.event([] { read_origin_position(); }));
        EXPECT_EQ(l.head_x, c.head_x) << c.reply;
        EXPECT_EQ(l.head_y, c.head_y) << c.reply;
        EXPECT_EQ(l.origin_x, c.origin_x) << c.reply;
        EXPECT_EQ(l.origin_y, c.origin_y) << c.reply;
    }
    // A reply without its CR counts as unreadable: read_head_position returns false, shows the
    // message and leaves the head where it was.
    PlotterRun garbled(5, 80.0);
    garbled.device->set_field('H', 1, "100,200");
    garbled.device->faults.no_cr = true;
    link().head_x = 1, link().head_y = 2;
    garbled.rt.host.expect_message("Can not read position from Plotter");
    ASSERT_FALSE(garbled.rt.event([] { EXPECT_FALSE(read_head_position()); }));
    EXPECT_EQ(link().head_x, 1) << "a reply without its CR is no position";
    EXPECT_EQ(link().head_y, 2);
    // For model 4 neither read sends anything to the device.
    PlotterRun plotter(4, 52.1);
    ASSERT_FALSE(plotter.rt.event([] {
        read_head_position();
        read_origin_position();
    }));
    EXPECT_EQ(plotter.device->received(), "") << "plotters have no head position to read";
}

// com_port 0 shows "No Com Port Set" and leaves port_open at 0.
TEST(PlotterLink, OpeningThePort) {
    PlotterRun run(1, 12.0);
    auto& port = forms::get<Form1>().MSComm1;
    cfg().com_port = 0;
    run.rt.host.expect_message("No Com Port Set");
    ASSERT_FALSE(run.rt.event([] { open_port(); }));
    EXPECT_EQ(link().port_open, 0);

    // Code 1920 opens at 38400 with no handshaking. A second open_port on an open port is
    // harmless, and opening clears xoff_held.
    cfg().com_port = 1;
    cfg().baud_div10 = 1920;
    link().xoff_held = 1;
    ASSERT_FALSE(run.rt.event([] {
        open_port();
        open_port();
    }));
    EXPECT_EQ(link().port_open, 1);
    EXPECT_EQ(link().xoff_held, 0);
    EXPECT_EQ(port.Settings(), "38400,n,8,1");
    EXPECT_EQ(port.Handshaking(), platform::comNone);
    EXPECT_EQ(run.device->line_rate(), 38400);
    // Two closes and shut_port in a row on one port are accepted and leave it closed.
    ASSERT_FALSE(run.rt.event([] {
        close_port();
        close_port();
        shut_port();
    }));
    EXPECT_FALSE(port.PortOpen());

    // An open that fails shows "open com" with the port number and the platform's error, after
    // which port_output writes nothing and adds no message.
    cfg().com_port = 5;  // nothing behind it
    run.rt.host.expect_message("open com  5 error\rCOM5: no such port");
    ASSERT_FALSE(run.rt.event([] {
        open_port();
        port_output("!&6595;");  // goes nowhere, and no second message
    }));
    EXPECT_EQ(link().port_open, 0);
}

// reopen_port reopens at the rate of the last open_port (38400) and ignores the 960 put in cfg
// since then. It clears xoff_held, and a second reopen on an open port is harmless.
TEST(PlotterLink, ReopenOpensWithTheLastSettingsAndClearsTheHold) {
    PlotterRun run(4, 52.1);
    cfg().baud_div10 = 3840;
    ASSERT_FALSE(run.rt.event([] {
        open_port();
        close_port();
    }));
    link().xoff_held = 1;
    cfg().baud_div10 = 960;  // not applied: reopen sets nothing
    ASSERT_FALSE(run.rt.event([] {
        reopen_port();
        reopen_port();
        port_output("PU0,0;");
    }));
    EXPECT_EQ(link().port_open, 1);
    EXPECT_EQ(link().xoff_held, 0);
    EXPECT_EQ(run.device->line_rate(), 38400);
    // 100 ms lets the device take in what was written after the reopen.
    run.rt.run_for(100);
    EXPECT_EQ(run.device->consumed(), "PU0,0;");
}

// With no port chosen, all three queries together show the message once, do not wait or retry, and
// leave reply_status 255 and do_once 0. plot_file then tells once more, clears now_sending and
// plot_busy, hides form11 and never opens the line.
TEST(PlotterLink, NoPortChosenAsksNothingTellsOnceAndNeverPlotsToComOne) {
    PlotterRun run(1, 12.0);  // a plotter on COM1, which the operator has not chosen
    cfg().com_port = 0;
    auto& f1 = forms::get<Form1>();
    run.rt.host.expect_message("No Com Port Set");
    ASSERT_FALSE(run.rt.event([&] {
        query_version();
        f1.version();
        query_machine_settings();
    })) << "no fatal end";
    EXPECT_EQ(link().reply_status, 255);
    EXPECT_EQ(f1.do_once, 0) << "the version is still to be read";
    EXPECT_EQ(run.rt.clock.now_ms(), 0) << "no waits, no retries";

    run.rt.write_file("C:\\marlo\\plot.tmp", "PU0,0;PD100,100;");
    sender().plot_busy = 1;
    run.rt.host.expect_message("No Com Port Set");
    ASSERT_FALSE(run.rt.event([] { plot_file("C:\\marlo\\plot.tmp"); }));
    EXPECT_EQ(f1.now_sending, 0);
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_FALSE(forms::get<form11>().visible());
    run.rt.run_for(1000);
    EXPECT_EQ(run.line->openings, 0) << "COM1 is never opened";
    EXPECT_EQ(run.device->received(), "");
}

// Port 99 makes every open, output, close and query a no-op without a message: new_block keeps its
// default of 50 and do_once stays 0. Switching to port 1 then reads the version normally.
TEST(PlotterLink, PortNinetyNineOpensNothingAndAsksNothing) {
    PlotterRun run(1, 12.0);
    cfg().com_port = 99;
    auto& f1 = forms::get<Form1>();
    ASSERT_FALSE(run.rt.event([&] {
        open_port();
        port_output("!&6595;");
        reopen_port();
        port_output("PU0,0;");
        close_port();
        query_version();
        f1.version();
        send_i0();
        query_sensor_pass(1, 2);
    }));
    EXPECT_FALSE(f1.MSComm1.PortOpen());
    EXPECT_EQ(link().port_open, 0);
    EXPECT_EQ(link().reply_status, 255);
    EXPECT_EQ(link().reply_fields[1], "");
    EXPECT_EQ(f1.do_once, 0) << "the version is still to be read";
    EXPECT_EQ(f1.new_block, 50);
    EXPECT_EQ(run.rt.clock.now_ms(), 0) << "no waits, no retries";
    EXPECT_TRUE(run.rt.host.messages().empty());
    EXPECT_EQ(run.device->received(), "");

    cfg().com_port = 1;
    ASSERT_FALSE(run.rt.event([&] { f1.version(); }));
    EXPECT_EQ(f1.do_once, 255);
    EXPECT_EQ(run.device->received(), ";!O;");
}

// A query hides the wait window Form12 but leaves its text. port_settings maps codes 1920 and 3840
// to 38400 and anything else tried here (960, 0) to 9600.
TEST(PlotterLink, WaitWindowIsHiddenWhenAQueryEndsAndBaudWindowShowsItsText) {
    PlotterRun run(1, 12.0);
    forms::get<Form12>().show();
    ASSERT_FALSE(run.rt.event([] { query_option_settings(); }));
    EXPECT_FALSE(forms::get<Form12>().visible());
    EXPECT_EQ(forms::get<Form12>().Text1.text(), "****** Please Wait ******");
    EXPECT_EQ(port_settings(960), "9600,n,8,1");
    EXPECT_EQ(port_settings(1920), "38400,n,8,1");
    EXPECT_EQ(port_settings(3840), "38400,n,8,1");
    EXPECT_EQ(port_settings(0), "9600,n,8,1");
}

// exit_all ends the program (the event returns true) and closes the open port on the way.
TEST(PlotterLink, ShutDownClosesThePlotterPort) {
    PlotterRun run(1, 12.0);
    ASSERT_FALSE(run.rt.event([] { open_port(); }));
    ASSERT_TRUE(forms::get<Form1>().MSComm1.PortOpen());
    EXPECT_TRUE(run.rt.event([] { forms::get<Form1>().exit_all(); }));
    EXPECT_EQ(link().port_open, 0);
}

// An adapter pulled out in the middle of an exchange: the link closes the port it held, so the
// next exchange opens it afresh instead of writing to a dead port for the rest of the run.
TEST(PlotterLink, APortThatFailsInAnExchangeIsClosedAndOpenedAfreshByTheNext) {
    // Only this first failure shows the run-time error. The later failures in this test add no
    // message, which is why exactly one message is counted at the end.
    PlotterRun run(1, 12.0);
    auto& port = forms::get<Form1>().MSComm1;
    run.rt.host.expect_message("Run-time error '57':\r\rDevice I/O error");
    // The failed output ends the event handler, so close_port is never reached. The port is closed
    // anyway, shown by both port_open and PortOpen.
    ASSERT_FALSE(run.rt.event([&] {
        open_port();
        run.line->unplugged = true;
        port_output("!&6595;");
        close_port();  // not reached: the failed output ends the handler
    }));
    EXPECT_EQ(link().port_open, 0);
    EXPECT_FALSE(port.PortOpen());

    run.line->unplugged = false;
    // A port that fails while read_reply waits leaves reply_status 255 and is closed as well.
    ASSERT_FALSE(run.rt.event([&] {
        open_port();
        port_output("!o;");
        run.line->unplugged = true;
        read_reply();
    }));
    EXPECT_EQ(link().reply_status, 255) << "a port that fails while the reply waits gave no reply";
    EXPECT_EQ(link().port_open, 0);
    EXPECT_FALSE(port.PortOpen());

    run.line->unplugged = false;
    // query_once on a port that is open but failing gets no reply and closes the port.
    ASSERT_FALSE(run.rt.event([&] {
        open_port();
        run.line->unplugged = true;
        query_once("!o;");  // its output fails on the port that is still open
    }));
    EXPECT_EQ(link().reply_status, 255) << "a query on a failed port gets no reply";
    EXPECT_EQ(link().port_open, 0);
    EXPECT_FALSE(port.PortOpen());

    run.line->unplugged = false;
    // query_option_settings opens the port itself. The four openings are the three open_port calls
    // above plus this one, and its reply is parsed as usual.
    ASSERT_FALSE(run.rt.event([] { query_option_settings(); }));
    EXPECT_EQ(run.line->openings, 4);
    EXPECT_EQ(link().reply_status, 0);
    EXPECT_EQ(link().reply_fields[1], "1");
    EXPECT_EQ(run.rt.host.messages().size(), 1u);
}
