/*
 * Drives one emulated device through its whole host-facing surface, and each test builds its own
 * `Device` from a profile. Bytes go in through `receive(bytes, t)`. Time moves on only when
 * `advance(t)` is called, and the device works off buffered bytes at 960 a second. Replies, XON
 * and XOFF come back through `take_output(t)`. The checks then read the stored fields, the log of
 * what each command meant, the raw bytes received, the lost count and the drawn strokes. Faults,
 * the sheet under the head and the line rate are set on the device before bytes are sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "emulator/device.h"

using emulator::Device;
using emulator::XOFF;
using emulator::XON;

namespace {

// Shrinks the receive buffer so flow control fires after a few hundred bytes: XOFF goes out once
// more than 800 bytes wait, XON once fewer than 200 do, and anything past 1000 is lost.
emulator::Profile small_buffer(int model = 4) {
    auto p = emulator::make_profile(model, 52.1);
    p.buffer_size = 1000;
    p.high_water = 800;
    p.low_water = 200;
    return p;
}

// A plot stream of numbered moves, so that any loss or reordering shows.
std::string plot_stream(int moves) {
    std::string s;
    // Each move carries its own index and twice that, e.g. "PD0,0;PD1,2;PD2,4;", so no two moves
    // are alike and a dropped or swapped byte changes the consumed text.
    for (int i = 0; i < moves; ++i) s += "PD" + std::to_string(i) + "," + std::to_string(2 * i) + ";";
    return s;
}

}  // namespace

TEST(EmulatedDevice, SendsXoffPastTheHighWaterMarkAndXonOnceWorkedOffBelowTheLowOne) {
    Device d(small_buffer());
    // Exactly 800 waiting is at the high-water mark, not past it, so no XOFF yet; the one more
    // byte below tips it to 801.
    d.receive(std::string(800, ';'), 0);
    EXPECT_EQ(d.take_output(0), "") << "at the mark itself it still takes more";
    d.receive(";", 0);
    EXPECT_EQ(d.take_output(0), std::string(1, XOFF));
    EXPECT_TRUE(d.holding());
    // 801 waiting at 960 bytes a second: below 200 after 602 bytes, that is at 627.08 ms.
    d.advance(627);
    EXPECT_EQ(d.take_output(627), "");
    d.advance(628);
    EXPECT_EQ(d.take_output(628), std::string(1, XON));
    EXPECT_EQ(d.buffered(), 199u);
}

TEST(EmulatedDevice, ASenderThatObeysXonXoffLosesNothingAndKeepsTheOrder) {
    Device d(small_buffer());
    const std::string stream = plot_stream(2000);
    size_t sent = 0;
    bool held = false;
    int xoffs = 0, xons = 0;
    size_t most_waiting = 0;
    // One step per millisecond, capped at 600000 ms. The loop ends early once the whole stream has
    // been sent and the device has worked everything off.
    for (int64_t t = 0; t < 600000 && (sent < stream.size() || d.buffered() > 0); ++t) {
        d.advance(t);
        // Output is read every step, so the sender sees an XOFF in the same millisecond after the
        // one that raised it, and sends nothing more until an XON.
        for (char c : d.take_output(t)) {
            if (c == XOFF) ++xoffs, held = true;
            if (c == XON) ++xons, held = false;
        }
        if (!held && sent < stream.size()) {
            // At 50 bytes a millisecond the sender outruns the device's 960 bytes a second by far,
            // so the buffer must pass the high-water mark and the test is sure to see XOFF.
            size_t n = std::min<size_t>(50, stream.size() - sent);
            d.receive(stream.substr(sent, n), t);
            sent += n;
        }
        most_waiting = std::max(most_waiting, d.buffered());
    }
    EXPECT_GT(xoffs, 0);
    // Every XOFF must be paired with an XON, or the sender would stay held and the stream would
    // never finish.
    EXPECT_EQ(xons, xoffs);
    EXPECT_EQ(d.lost(), 0u);
    // The most ever waiting stays within the 1000-byte buffer, which agrees with the zero lost
    // count above.
    EXPECT_LE(most_waiting, 1000u);
    EXPECT_EQ(d.consumed(), stream);
    EXPECT_EQ(d.received(), stream);
}

TEST(EmulatedDevice, BytesPastAFullBufferAreLostAndLogged) {
    Device d(small_buffer());
    // 1000 bytes fill the buffer and the last 5 are dropped; each loss is also logged as a
    // meaning.
    d.receive(std::string(1005, ';'), 0);
    EXPECT_EQ(d.lost(), 5u);
    EXPECT_EQ(d.meanings().back(), "lost: receive buffer full");
}

TEST(EmulatedDevice, AnswersQueriesFromItsStoredFieldsAfterWorkingOffTheQuery) {
    Device d(emulator::make_profile(4, 52.1));
    // The query runs only once the device has worked its bytes off, not when they arrive.
    d.receive(";!O;", 0);
    d.advance(3);
    EXPECT_EQ(d.take_output(3), "") << "four bytes at 960 a second take 4.2 ms";
    d.advance(5);
    // The first four fields of `O` are its stored values, and the fifth is the firmware 52.1 sent
    // as 521.
    EXPECT_EQ(d.take_output(5), "0,10000,10000,500,521\r");
    EXPECT_EQ(d.meanings(), std::vector<std::string>{"query !O"});
}

TEST(EmulatedDevice, SetCommandsChangeTheWorkingValuesAndOnlyStoredOnesSurviveAPowerCycle) {
    // Both store codes must keep the working values. `!M` sets fields 2 and 3 of `O`, and `!R`
    // sets field 5 of `E`.
    for (const char* store : {"!&6595;", "!&7269;"}) {
        Device d(emulator::make_profile(5, 80.0));
        d.receive("!M9990,10010;", 0);
        d.receive(store, 0);
        d.receive("!R30;", 0);  // knife offset, never stored
        d.advance(1000);
        EXPECT_EQ(d.field('O', 2), "9990");
        EXPECT_EQ(d.field('E', 5), "30");
        // After the power cycle the stored `!M` values remain, while the knife offset falls back
        // to the profile's value, which is also 30.
        d.power_cycle(1000);
        EXPECT_EQ(d.field('O', 2), "9990") << store;
        EXPECT_EQ(d.field('O', 3), "10010");
        EXPECT_EQ(d.field('E', 5), "30") << "the profile's own value";
        d.receive("!n;", 1000);
        d.advance(2000);
        // The `!n` reply is a full line of ten fields read back after the cycle.
        EXPECT_EQ(d.take_output(2000), "20,20,30,30,0,100,100,0,10,5\r");
    }
    Device d(emulator::make_profile(5, 80.0));
    // With an unknown store code the 44 is never stored, so the power cycle brings back the
    // profile's 30.
    d.receive("!R44;!&1234;", 0);
    d.advance(1000);
    d.power_cycle(1000);
    EXPECT_EQ(d.field('E', 5), "30") << "an unknown store code stores nothing";
}

TEST(EmulatedDevice, CommandsWithoutSemicolonEndAtTheNextCommand) {
    Device d(emulator::make_profile(5, 80.0));
    // A command with no semicolon is ended by the next `!`, as with "!a120!D5". On model 5, `!N`
    // is logged as a command rather than a set.
    d.receive("!C400,4000;!K1;!a120!D5!N0;!d7!&6595;", 0);
    d.advance(1000);
    EXPECT_EQ(d.field('E', 3), "120");
    EXPECT_EQ(d.field('E', 1), "5");
    EXPECT_EQ(d.field('e', 4), "7");
    EXPECT_EQ(d.meanings(), (std::vector<std::string>{"set !C 400,4000", "set !K 1", "set !a 120", "set !D 5",
                                                      "command !N 0", "set !d 7", "store"}));
}

TEST(EmulatedDevice, LogsEveryByteAndWhatItUnderstood) {
    Device d(emulator::make_profile(5, 80.0));
    // The label runs up to the 0x03 byte, and the "?" before "!H" is logged as not understood.
    d.receive("LDka1850\x03ML1000;PU0,0;PD100,200;?!H;", 0);
    d.advance(1000);
    EXPECT_EQ(d.received(), "LDka1850\x03ML1000;PU0,0;PD100,200;?!H;");
    EXPECT_EQ(d.meanings(), (std::vector<std::string>{"label ka1850", "plot ML 1000", "plot PU 0,0", "plot PD 100,200",
                                                      "not understood", "query !H"}));
    // The reply is the position left by the last pen move, PD100,200.
    EXPECT_EQ(d.take_output(1000), "100,200\r") << "the head stands where the last move left it";
}

// Each kind of device understands its own letters: the same command sets another field, or is a
// query, on another kind.
TEST(EmulatedDevice, EachKindOfDeviceKeepsItsOwnMeaningOfALetter) {
    // One row per case: the device kind, the command sent, then the letter and index of the field
    // it must change and the value the field holds afterwards.
    struct Case {
        int model;
        double firmware;
        const char* command;
        char query;
        int field;
        const char* value;  // the field afterwards
    };
    // Model 4 on 52.1 and on 50.0 sends `!K12` to different fields, so the firmware, not only the
    // model, picks the meaning.
    const Case cases[] = {
        {1, 12.0, "!T2;", 'E', 6, "2"},     {5, 80.0, "!T2;", 'e', 5, "2"},    // take-up code / blade code
        {1, 12.0, "!S1;", 'E', 2, "1"},     {4, 52.1, "!H3;", 'e', 6, "3"},    // feed encoder / feed speed
        {4, 52.1, "!K12;", 'e', 2, "12"},   {4, 50.0, "!K12;", 'm', 2, "12"},  // centre line / head 3 offset
        {5, 80.0, "!K0;", 'E', 6, "0"},     {4, 52.1, "!l1;", 'm', 5, "1"},    // tags / after-plot feed
        {6, 80.0, "!l25;", 'n', 8, "25"},   {4, 52.1, "!P13;", 'E', 4, "13"},  // blade offset / bed code
        {6, 80.0, "!P9;", 'E', 4, "9"},     {4, 52.1, "!D10;", 'o', 2, "10"},  // plot size / line density
        {5, 80.0, "!D7;", 'E', 1, "7"},     {4, 52.1, "!t140;", 'o', 3, "140"},
        {6, 80.0, "!v155;", 'm', 4, "155"}, {6, 80.0, "!j-3;", 'm', 5, "-3"},  // the autofeed's inkjet head
        {6, 80.0, "!L4;", 'm', 1, "4"},     {6, 80.0, "!y12;", 'n', 9, "12"},
        {4, 52.1, "!L4;", 'E', 5, "4"},     {4, 52.1, "!v2;", 'o', 3, "2"},
    };
    for (const Case& c : cases) {
        Device d(emulator::make_profile(c.model, c.firmware));
        d.receive(c.command, 0);
        d.advance(1000);
        EXPECT_EQ(d.field(c.query, c.field), c.value) << c.command << " on model " << c.model;
        // An empty output confirms that the command set a field and was not answered as a query.
        EXPECT_EQ(d.take_output(1000), "") << c.command << " on model " << c.model;
    }
}

// The firmware goes out as ten times the version, or a hundred times when it has two decimals: the
// program divides by ten and by ten again above 100, so 7782 is 77.82 and 778 would be 77.8.
TEST(EmulatedDevice, FirmwareReplyKeepsTheVersionsSecondDecimal) {
    const std::pair<double, const char*> cases[] = {{52.1, "521"}, {4.5, "45"}, {80.0, "800"},
                                                    {77.82, "7782"}, {49.33, "4933"}, {54.36, "5436"}};
    // Field 4 of `O` holds the firmware as sent; the pair is copied into the loop variables.
    for (auto [firmware, field] : cases) EXPECT_EQ(emulator::make_profile(4, firmware).fields.at('O')[4], field) << firmware;
}

TEST(EmulatedDevice, HeadPositionIsAQueryOfTheCuttersOnly) {
    Device cutter(emulator::make_profile(6, 80.0));
    // The cutter, model 6, answers `!H` with the head position from its last move.
    cutter.receive("PU120,-40;;!H;", 0);
    cutter.advance(1000);
    EXPECT_EQ(cutter.take_output(1000), "120,-40\r");
    Device plotter(emulator::make_profile(4, 52.1));
    plotter.receive("PU120,-40;;!H;", 0);
    plotter.advance(1000);
    // On the plotter, model 4, the same bytes bring no reply, and `!H` is logged as a plain
    // command.
    EXPECT_EQ(plotter.take_output(1000), "");
    EXPECT_EQ(plotter.meanings().back(), "command !H");
}

TEST(EmulatedDevice, InkjetPlotterAnswersItsJetReportAndScanButNotItsSensorCalibration) {
    // Model 4 on firmware 82.0 is the inkjet plotter here. Its `!g0` and `!g3` are queries with
    // their own replies, while `!g1` is logged as a command and gets no reply.
    Device d(emulator::make_profile(4, 82.0));
    d.receive(";!g0;", 0);
    d.advance(100);
    EXPECT_EQ(d.take_output(100), "0,0,0,0,0\r");
    d.receive("!g3;", 100);
    d.advance(200);
    EXPECT_EQ(d.take_output(200), "2,1,1,0,3,1,4,1,1\r");
    d.receive("!g1;", 200);
    d.advance(300);
    EXPECT_EQ(d.take_output(300), "");
    EXPECT_EQ(d.meanings(), (std::vector<std::string>{"query !g0", "query !g3", "command !g 1"}));
}

TEST(EmulatedDevice, EscapeSequencesActAsTheyArrive) {
    Device d(small_buffer());
    d.receive("\x1b.O;", 0);
    // An escape query is answered at once, in `receive`, with no `advance`, and the status reads
    // idle with nothing waiting.
    EXPECT_EQ(d.take_output(0), "8\r") << "idle";
    d.receive(std::string(900, ';'), 0);
    d.receive("\x1b.O;", 0);
    // The 900 bytes are past the high-water mark of 800, so XOFF comes first, followed by the busy
    // status.
    EXPECT_EQ(d.take_output(0), std::string(1, XOFF) + "0\r") << "busy";
    d.receive("\x1bP", 0);
    d.advance(5000);
    // While paused, 5000 ms pass and not one byte is worked off.
    EXPECT_EQ(d.buffered(), 900u) << "paused: nothing is worked off";
    d.receive("\x1b" "C", 5000);
    d.advance(5100);
    // 100 ms after continue at 960 bytes a second works off 96 bytes: 900 − 96 = 804.
    EXPECT_EQ(d.buffered(), 804u);
    d.receive("\x1b.K", 5100);
    EXPECT_EQ(d.buffered(), 0u);
    // The abort empties the buffer at once. The device was holding the sender, so it sends XON.
    EXPECT_EQ(d.take_output(5100), std::string(1, XON)) << "an abort lets the sender go again";
    EXPECT_EQ(d.meanings(), (std::vector<std::string>{"status: idle", "status: busy", "pause", "continue",
                                                      "abort: buffer emptied"}));
}

TEST(EmulatedDevice, InjectedFaultsShapeTheReply) {
    struct Case {
        const char* name;
        emulator::Faults faults;
        int line_rate;
        int64_t read_at;
        std::string expect;
    };
    // Each fault sits in its own `Faults` copy, so each case turns on one fault only.
    emulator::Faults silent, no_cr, cr_mid, late, strict, many;
    silent.silent = true;
    no_cr.no_cr = true;
    cr_mid.cr_in_middle = true;
    late.reply_delay_ms = 1500;
    strict.strict_baud = true;
    many.reply_fields = 102;
    std::string hundred_and_two = "0,10000,10000,500,521";
    // Fields 6 through 102 are added as zeros, so with the five real fields the reply has 102
    // fields.
    for (int i = 6; i <= 102; ++i) hundred_and_two += ",0";
    const Case cases[] = {
        {"silent", silent, 9600, 800, ""},
        {"no CR", no_cr, 9600, 800, "0,10000,10000,500,521"},
        {"CR in the middle", cr_mid, 9600, 800, "0\r,10000,10000,500,521\r"},
        {"late, not yet", late, 9600, 800, ""},
        {"late, then", late, 9600, 1600, "0,10000,10000,500,521\r"},
        {"strict at the wrong rate", strict, 38400, 800, ""},
        {"strict at its own rate", strict, 9600, 800, "0,10000,10000,500,521\r"},
        {"102 fields", many, 9600, 800, hundred_and_two + "\r"},
    };
    for (const auto& c : cases) {
        Device d(emulator::make_profile(4, 52.1));
        d.faults = c.faults;
        d.set_line_rate(c.line_rate);
        d.receive(";!O;", 0);
        d.advance(c.read_at);
        EXPECT_EQ(d.take_output(c.read_at), c.expect) << c.name;
        // In every case the bytes received match what was sent: faults change only the reply.
        EXPECT_EQ(d.received(), ";!O;") << c.name;
    }
}

TEST(EmulatedDevice, BaudCommandMovesTheDeviceToTheNewRate) {
    Device d(emulator::make_profile(4, 52.1));
    d.faults.strict_baud = true;
    // `!b3840` moves the device to 38400, which is 10 × 3840, and stores 3840 in field 5 of `e`.
    d.receive("!b3840;", 0);
    d.advance(100);
    EXPECT_EQ(d.baud(), 38400);
    EXPECT_EQ(d.field('e', 5), "3840");
    d.receive(";!O;", 100);
    d.advance(1000);
    // With `strict_baud` set, a host still on 9600 gets no reply until `set_line_rate` matches the
    // device.
    EXPECT_EQ(d.take_output(1000), "") << "the host still runs at 9600";
    d.set_line_rate(38400);
    d.receive(";!O;", 1000);
    d.advance(1100);
    EXPECT_EQ(d.take_output(1100), "0,10000,10000,500,521\r");
}

TEST(EmulatedDevice, SensorPassReportsTheEdgesItCrossesOnTheSheet) {
    struct Case {
        const char* what;
        std::function<void(Device&)> sheet;
        const char* pass;
        const char* reply;
    };
    // A plain mark reports edges 20 either side of its centre. For the mark at (800,300) that
    // gives 780,820 in X and 280,320 in Y.
    const Case cases[] = {
        {"a mark in reach", [](Device& d) { d.sheet.add_mark(800, 300); }, "!S 400,-100;", "780,820,280,320\r"},
        {"a blank sheet", [](Device&) {}, "!S 400,-100;", "\r"},
        {"a mark beyond reach", [](Device& d) { d.sheet.add_mark(2000, 300); }, "!S 400,-100;", "\r"},
        {"only its line along Y in reach", [](Device& d) { d.sheet.add_mark(800, 1200); }, "!S 400,-100;",
         "780,820\r"},
        {"an extra mark widens the edges", [](Device& d) { d.sheet.add_mark(800, 300), d.sheet.add_mark(900, 300); },
         "!S 400,-100;", "780,920,280,320\r"},
        {"a thin mark", [](Device& d) { d.sheet.add_mark(2000, 3000, 121); }, "!S 1600,2600;", "1940,2061,2940,3061\r"},
        {"the knife offset and the sensor's own error shift what it reports",
         [](Device& d) {
             // With `!X540,-80` sent, the plain edges 1980..2020 and 2980..3020 come back shifted
             // by +40 in X and −80 in Y.
             d.sheet.add_mark(2000, 3000);
             d.receive("!X540,-80;", 0);
         },
         "!S 1600,2600;", "2020,2060,2900,2940\r"},
        {"a line its pen drew", [](Device& d) { d.receive("PU1600,3000;PD2400,3000;PU2000,2600;PD2000,3400;", 0); },
         "!S 1600,2600;", "1994,2006,2994,3006\r"},
    };
    for (const Case& c : cases) {
        Device d(emulator::make_profile(5, 80.0));
        c.sheet(d);
        d.advance(500);
        d.take_output(500);
        // Each pass runs at 1000 ms, after the setup bytes were worked off and their output
        // drained at 500 ms, so only the pass reply is read.
        d.receive(std::string("!I0;;") + c.pass + "SP1;", 1000);
        d.advance(2000);
        EXPECT_EQ(d.take_output(2000), c.reply) << c.what;
    }
    auto p = emulator::make_profile(6, 80.0);
    // The plain edges 1980..2020 and 2980..3020 shift by the sensor's own error of +7 and −3,
    // giving 1987,2027,2977,3017. This pass is written with spaces after the letter and the comma.
    p.sensor_error_x = 7;
    p.sensor_error_y = -3;
    Device autofeed(p);
    autofeed.sheet.add_mark(2000, 3000);
    autofeed.receive(";!S 1600, 2600;", 0);
    autofeed.advance(1000);
    EXPECT_EQ(autofeed.take_output(1000), "1987,2027,2977,3017\r") << "the sensor's own error";
    Device plotter(emulator::make_profile(4, 52.1));
    plotter.sheet.add_mark(2000, 3000);
    plotter.receive(";!S 1600, 2600;", 0);
    plotter.advance(1000);
    EXPECT_EQ(plotter.take_output(1000), "") << "no sensor on a plotter";
}

TEST(EmulatedDevice, OffsetCommandSetsTheXOffsetAndTheCuttersYOffset) {
    Device d(emulator::make_profile(5, 80.0));
    d.receive("!X540,-80;!x300;", 0);
    d.advance(1000);
    // On model 5, `!X` fills field 4 of `O` with X and field 1 with the cutter's Y, leaving the
    // firmware in field 5.
    EXPECT_EQ(d.field('O', 4), "540");
    EXPECT_EQ(d.field('O', 1), "-80");
    EXPECT_EQ(d.field('O', 5), "800") << "the firmware version stays";
    EXPECT_EQ(d.field('E', 2), "300") << "the frame join";
}

// The plotters keep no Y offset, and the inkjet plotter's head offsets carry a lone "!X" of their
// own that leaves the frame offset as the offset dialog set it.
TEST(EmulatedDevice, OnThePlottersTheOffsetIsXOnlyAndTheHeadSetsXIsNoFrameOffset) {
    for (int model : {1, 4}) {
        Device d(emulator::make_profile(model, 52.1));
        // Field 1 of `O` is preset so the test can see that `!X` does not overwrite it on these
        // models.
        d.set_field('O', 1, "18");
        // On model 4, the lone "!X0;" after "!t140;" must leave field 4 of `O` at 580.
        d.receive(model == 4 ? "!X580,0;!t140;!X0;" : "!X580,0;", 0);
        d.advance(1000);
        EXPECT_EQ(d.field('O', 4), "580") << model;
        EXPECT_EQ(d.field('O', 1), "18") << model << ": the inkjet plotter's hardware digit stays";
    }
}

TEST(EmulatedDevice, DrawsMovesScaledByItsFactorsAndItsOwnError) {
    auto p = emulator::make_profile(1, 52.1);
    p.draw_error_x = 1.002;
    Device d(p);
    // `!M9980` scales X by 0.998, and Y stays at 10000, a factor of 1. The second PD holds two
    // points, so it draws two strokes, and the PU moves draw none, giving three strokes in all.
    d.receive("!M9980,10000;PU100,0;PD32100,0,32100,32000;PU0,0;!G20000;PD0,100;", 0);
    d.advance(1000);
    ASSERT_EQ(d.drawn().size(), 3u);
    const emulator::Stroke& first = d.drawn()[0];
    EXPECT_DOUBLE_EQ(first.x0, 100 * 0.998 * 1.002);
    EXPECT_DOUBLE_EQ(first.x1, 32100 * 0.998 * 1.002);
    EXPECT_DOUBLE_EQ(d.drawn()[1].y1, 32000);
    // `!G20000` moves the origin, so the third stroke starts at 20000 in X, scaled by both
    // factors.
    EXPECT_DOUBLE_EQ(d.drawn()[2].x0, 20000 * 0.998 * 1.002) << "the frame advance moved the origin";
    EXPECT_DOUBLE_EQ(d.drawn()[2].y1, 100);
    d.clear_drawn();
    EXPECT_TRUE(d.drawn().empty());
}
