// The plot stream sender against an emulated plotter on the virtual clock.
#include "core/sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/form1.h"
#include "core/form11.h"
#include "core/language.h"
#include "core/link.h"
#include "core/reports.h"
#include "core/settings.h"
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "support/plotter_run.h"
#include "viewer/form13.h"
#include "viewer/form63.h"
#include "viewer/form8.h"

namespace {

// The message expected whenever a port-99 send writes the output file.
const char* const kSaved = "Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt";
// The message expected when the line fails partway through a send.
const char* const kUnplugged = "Plot stopped: Plotter Port Error Device I/O error, Check Connections";
// The last bytes an abort puts on the wire. They are compared as one write.
const std::string kAbortSequence = "\x1b.K";

// Numbered pen moves cut to exactly n characters, so that any loss or reordering shows.
std::string plot_stream(size_t n) {
    // Appends numbered commands "PD0,0;PD1,3;PD2,6;..." until there are at least n characters,
    // then cuts to exactly n, so a command may be split. Example: n = 10 gives "PD0,0;PD1,". The
    // numbering makes dropped, duplicated or reordered bytes visible in a byte comparison.
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "PD" + std::to_string(i) + "," + std::to_string(3 * i) + ";";
    return s.substr(0, n);
}

// A program with a plotter on COM1 and the means to send it a plot file.
struct SendRun : PlotterRun {
    // Both constructors call init after PlotterRun is built, so the forms it touches already
    // exist.
    explicit SendRun(int model = 1, double firmware = 52.1) : PlotterRun(model, firmware) { init(); }
    explicit SendRun(const emulator::Profile& p) : PlotterRun(p) { init(); }

    void init() {
        // new_block is the block size: with 50, a 120-byte file goes out as writes of 50, 50 and
        // 20.
        forms::get<Form1>().new_block = 50;
        // current_file "plot" is the name the first announcing write carries, as "LDplot\x03".
        forms::get<Form8>().current_file = "plot";
        // Text6 becomes the "ML1000;" write. Text6 and Text7 also size the cut-off line that the
        // end-of-plot tests expect.
        forms::get<Form13>().Text6.set_text("1000");
        forms::get<Form13>().Text7.set_text("900");
    }

    // Puts a file into the program folder; returns its path.
    std::string file(const std::string& name, const std::string& bytes) const {
        std::string path = "C:\\marlo\\" + name;
        rt.write_file(path, bytes);
        return path;
    }
    void send(const std::string& path) {
        // Sets plot_busy as a caller of plot_file would before starting a send.
        sender().plot_busy = 1;
        ASSERT_FALSE(rt.event([&] { plot_file(path); }));
    }
    bool run_to_end(int64_t max_ms = 60000) {
        // Advances the virtual clock until now_sending drops to 0, or until max_ms passes; it
        // returns whether the send ended in time.
        return rt.run_until([] { return forms::get<Form1>().now_sending == 0; }, max_ms);
    }
    std::vector<std::string> outputs(size_t from = 0) const {
        // Keeps each write as its own string, so block boundaries are checked as well as bytes;
        // from skips earlier writes.
        std::vector<std::string> out;
        for (size_t i = from; i < line->writes.size(); ++i) out.push_back(line->writes[i].bytes);
        return out;
    }
    // The outputs after the two announcing lines.
    std::vector<std::string> plot_outputs() const { return outputs(2); }
};

// Where two long streams part, for a short failure message.
std::string difference(const std::string& got, const std::string& want) {
    // Returns an empty string when the streams are equal. Otherwise it returns both sizes and the
    // first differing index with up to 20 characters of each. Example: "abcX" against "abcY" gives
    // sizes 4 and 4, first difference at 3: "X" instead of "Y".
    if (got == want) return "";
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(i) + ": \"" + got.substr(i, 20) + "\" instead of \"" + want.substr(i, 20) + "\"";
}

// The port counts as closed only when the link's own flag and the MSComm1 control both say so.
bool port_closed() { return link().port_open == 0 && !forms::get<Form1>().MSComm1.PortOpen(); }

}  // namespace

// 120 bytes with 50-byte blocks go out as 50, 50 and 20 on consecutive 1 ms ticks.
TEST(Sender, SendsOneBlockPerTickAndEndsThePlotInTheTickThatReadsTheLastCharacter) {
    SendRun run;
    // cut_off_on adds the three cut-off writes after the data.
    cfg().cut_off_on = 1;
    const std::string data = plot_stream(120);
    run.send(run.file("ka1850.p20", data));
    EXPECT_TRUE(forms::get<form11>().visible());
    EXPECT_EQ(forms::get<form11>().Text1.text(), "ka1850.p20");
    // 120 bytes are shown as " .1 KB".
    EXPECT_EQ(forms::get<form11>().Text2.text(), " .1 KB");
    EXPECT_EQ(forms::get<Form63>().Text1.text(), "ka1850.p20");

    // The third write is the first data block, after the two announcing lines.
    ASSERT_TRUE(run.rt.run_until([&] { return run.line->writes.size() == 3; }));
    // After one block, progress is 50 of 120 bytes, which is about 41.67 percent.
    EXPECT_NEAR(forms::get<form11>().ProgressBar1.value(), 100.0 / 120 * 50, 1e-9);
    ASSERT_TRUE(run.run_to_end());

    EXPECT_EQ(run.outputs(), (std::vector<std::string>{"LDplot\x03", "ML1000;", data.substr(0, 50), data.substr(50, 50),
                                                        data.substr(100), "PU40200,0;", "PD40200,36000;", "PU0,0;"}));
    const auto& w = run.line->writes;
    EXPECT_EQ(w[3].at_ms, w[2].at_ms + 1);
    EXPECT_EQ(w[4].at_ms, w[3].at_ms + 1);
    EXPECT_EQ(w[5].at_ms, w[4].at_ms) << "the cut-off goes out in the tick that sent the last block";
    EXPECT_EQ(w[7].at_ms, w[4].at_ms);
    // After the end, everything is reset: timer off, busy cleared, port closed, window hidden and
    // progress at 100.
    EXPECT_FALSE(forms::get<Form1>().Timer1.timer_enabled());
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_TRUE(port_closed());
    EXPECT_FALSE(forms::get<form11>().visible());
    EXPECT_DOUBLE_EQ(forms::get<form11>().ProgressBar1.value(), 100);
    EXPECT_EQ(run.device->received(), "LDplot\x03" "ML1000;" + data + "PU40200,0;PD40200,36000;PU0,0;");
    EXPECT_TRUE(run.rt.host.messages().empty());
}

TEST(Sender, WhileAPlotGoesOutQueriesAndCommandsAreRefusedAndTheSenderKeepsItsPort) {
    SendRun run;
    // 3000 bytes take about 60 ticks, so the send is still running after 10 ms.
    const std::string data = plot_stream(3000);
    run.send(run.file("plot.tmp", data));
    run.rt.run_for(10);
    auto& f1 = forms::get<Form1>();
    ASSERT_EQ(f1.now_sending, 1);
    const size_t sent = run.line->writes.size();

    // Info > "Show all Plotter Setting": refused whole, no report made.
    run.rt.host.expect_message("Please wait until current plot has been sent");
    ASSERT_FALSE(run.rt.event([] { forms::get<Form1>().show_all_plotter.click(); }));
    EXPECT_FALSE(std::filesystem::exists(run.rt.host_path(kPlotterReportFile)));
    // A dialog's queries and commands: told once, nothing on the wire, no fatal end.
    run.rt.host.expect_message("Please wait until current plot has been sent");
    ASSERT_FALSE(run.rt.event([&] {
        // do_once is cleared before the calls; it must still be 0 afterwards, which shows that the
        // version read was skipped rather than done.
        f1.do_once = 0;
        f1.version();
        query_machine_settings();
        open_port();
        port_output("!A1000;SP0;");
        close_port();
        shut_port();
    }));
    // One wait message covers this whole event, and no write is added to the line.
    EXPECT_EQ(run.line->writes.size(), sent) << "nothing reached the wire";
    EXPECT_TRUE(f1.MSComm1.PortOpen()) << "the sender's port stays open";
    EXPECT_EQ(f1.do_once, 0) << "the version is still to be read";
    EXPECT_EQ(f1.now_sending, 1);

    // What acts on the plot in progress goes out: the panel's pause and continue.
    ASSERT_FALSE(run.rt.event([] {
        open_port();
        port_output("\x1bP");
        close_port();
    }));
    ASSERT_FALSE(run.rt.event([] { port_output("\x1b" "C"); }));
    EXPECT_EQ(run.outputs(sent), (std::vector<std::string>{"\x1bP", "\x1b" "C"}));

    ASSERT_TRUE(run.run_to_end());
    std::string received = run.device->received();
    // The two 2-byte commands are cut out of what the device received, so the remainder must equal
    // the announcement plus the data.
    for (const char* pause : {"\x1bP", "\x1b" "C"}) received.erase(received.find(pause), 2);
    EXPECT_EQ(received, "LDplot\x03ML1000;" + data) << "the plot completes byte for byte";
    EXPECT_TRUE(port_closed());
    // Exactly two messages, one for each refused event.
    EXPECT_TRUE(run.rt.host.messages().size() == 2);
}

TEST(Sender, AnnouncesTheFileToPlottersButNotToCutters) {
    struct Case {
        int model;
        const char* current_file;
        const char* announced;  // nullptr: no announcing lines
    };
    // The cases fix which names keep their ending and which lose it in the label, and show that
    // models 5 and 6 get no LD or ML write at all.
    const Case cases[] = {
        {1, "ka1850.p20", "ka1850"}, {2, "abcd", "abcd"},   {3, "a.bc", "a.bc"},      {4, "plot.", "plot."},
        {1, "ab.cd.ef", "ab"},       {4, "marker", "marker"}, {5, "ka1850.p20", nullptr}, {6, "ka1850.p20", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + c.current_file);
        SendRun run(c.model, 80.0);
        forms::get<Form8>().current_file = c.current_file;
        // Text6 set to 886 must come out as "ML886;".
        forms::get<Form13>().Text6.set_text("886");
        run.send(run.file("x.plt", "PU0,0;"));
        ASSERT_TRUE(run.run_to_end());
        std::vector<std::string> expected{"PU0,0;"};
        // When a label is expected, the two announcing writes go before the single data write.
        if (c.announced) expected.insert(expected.begin(), {"LD" + std::string(c.announced) + '\x03', "ML886;"});
        EXPECT_EQ(run.outputs(), expected);
    }
}

// The file name and the marker length come from outside (a dropped file's name, a file's extent):
// the label carries printable ASCII only, cut to the label length, and the length a plain number,
// so neither can end early and command the plotter.
TEST(Sender, TheAnnouncingLinesCarryNoCommandsWhateverTheNameAndLength) {
    struct Case {
        const char* name;
        std::string current_file;
        const char* length;  // the viewer's Text6
        std::string label;
        const char* ml;
    };
    // Worked cases: control bytes and bytes above 127 become '_' ("a\x1bK\nb\xe9\x7f.plt" gives
    // "a_K_b__"). The \x03 that ends the label becomes '_'. A 40-character name is cut to 32. The
    // length keeps its leading number only ("1000;!@7269;" gives "1000"). A fraction is kept. An
    // empty length gives "ML;".
    const Case cases[] = {
        {"control bytes and above 127", "a\x1bK\nb\xe9\x7f.plt", "886", "a_K_b__", "886"},
        {"label terminator", std::string("x\x03!@7269;.plt"), "886", "x_!@7269;", "886"},
        {"long name cut", std::string(40, 'n') + ".plt", "886", std::string(32, 'n'), "886"},
        {"length with commands", "ka1850.p20", "1000;!@7269;", "ka1850", "1000"},
        {"length with a fraction", "ka1850.p20", "12.5", "ka1850", "12.5"},
        {"no length", "ka1850.p20", "", "ka1850", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendRun run(4, 80.0);
        forms::get<Form8>().current_file = c.current_file;
        forms::get<Form13>().Text6.set_text(c.length);
        run.send(run.file("x.plt", "PU0,0;"));
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.outputs(), (std::vector<std::string>{"LD" + c.label + '\x03', "ML" + std::string(c.ml) + ";", "PU0,0;"}));
        // The run is extended by a second, and the device is advanced by hand, so it parses all it
        // received before its meanings are read.
        run.rt.run_for(1000);
        run.device->advance(run.rt.clock.now_ms());  // the port is closed: nothing else tells it the time
        const auto meanings = run.device->meanings();
        // Three meanings: the label, the length and the plot. The hostile bytes must not have
        // produced any extra command.
        ASSERT_EQ(meanings.size(), 3u);
        EXPECT_EQ(meanings[0], "label " + c.label);
        EXPECT_EQ(meanings[2], "plot PU 0,0");
    }
}

TEST(Sender, TheLastByteOfEachBatchFromThePlotterHoldsOrResumesTheSend) {
    SendRun run;
    run.send(run.file("long.plt", plot_stream(5000)));
    run.rt.run_for(3);
    auto& w = forms::get<form11>();
    auto& l = link();
    struct Step {
        const char* batch;
        uint8_t held;
        const char* state;  // the option selected
        const char* log;    // the end of the data-flow log
    };
    // Only the last byte of a batch counts: XOFF holds, XON resumes, and any other byte logs "Err
    // " and leaves the hold as it was. Row 3 stays running and row 5 stays held for that reason.
    const Step steps[] = {
        {"\x11\x13", 1, "Option2", "Xoff "},  // XON earlier in the batch does not count
        {"\x13\x11", 0, "Option1", "Xon "},
        {"A", 0, "Option3", "Err "},           // sending goes on
        {"\x13", 1, "Option2", "Xoff "},
        {"\x13" "B", 1, "Option3", "Err "},    // still held
        {"\x11", 0, "Option1", "Xon "},
    };
    std::string log;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.log);
        run.device->emit(s.batch, run.rt.clock.now_ms());
        size_t before = run.line->writes.size();
        run.rt.run_for(1);
        log += s.log;
        EXPECT_EQ(l.xoff_held, s.held);
        EXPECT_EQ(w.Text4.text(), log);
        // Text3 shows the size of the batch, with a leading space.
        EXPECT_EQ(w.Text3.text(), " " + std::to_string(std::string(s.batch).size()));
        EXPECT_TRUE(static_cast<platform::OptionButton*>(w.find_control(s.state))->value());
        run.rt.run_for(5);
        // before is taken ahead of the 1 ms run, so an unheld send adds one block for each of the
        // 6 ticks.
        EXPECT_EQ(run.line->writes.size() - before, s.held ? 0u : 6u) << "one block a tick unless held";
    }
}

TEST(Sender, AbortSendsOnlyTheAbortSequenceAndLeavesThePortClosed) {
    SendRun run;
    cfg().cut_off_on = 1;  // no cut-off after an abort
    int redraws = 0, next = 0;
    send_hooks().display_plot = [&] { ++redraws; };
    send_hooks().next_convert = [&] { ++next; };
    // queue_run and number_files set up a viewer run, so the test can show that an abort ends the
    // run instead of converting the next file.
    sender().queue_run = 255;
    forms::get<Form8>().number_files = 3;
    run.send(run.file("long.plt", plot_stream(3000)));
    run.rt.run_for(5);
    size_t before = run.line->writes.size();
    ASSERT_FALSE(run.rt.event([] { forms::get<form11>().Command3.click(); }));

    // After the click come only a write of commands and the abort sequence; the cut-off is not
    // sent, even though cut_off_on is set.
    EXPECT_EQ(run.outputs(before), (std::vector<std::string>{"!Z;PU0,0;PU0,0;", kAbortSequence}));
    EXPECT_TRUE(port_closed());
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_FALSE(forms::get<Form1>().Timer1.timer_enabled());
    EXPECT_EQ(sender().abort_all, 0);
    // queue_all_sent becomes 255 and next_convert is not called, so the rest of the run is dropped
    // and the plot is redrawn once.
    EXPECT_EQ(sender().queue_all_sent, 255);
    EXPECT_EQ(sender().plot_busy, 0);
    EXPECT_FALSE(forms::get<form11>().visible());
    EXPECT_TRUE(forms::get<Form13>().Command6.visible()) << "the operator may plot again at once";
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(next, 0);
    run.rt.run_for(50);
    // 50 more ms add no writes: the send really stopped.
    EXPECT_EQ(run.line->writes.size(), before + 2);
    auto meanings = run.device->meanings();
    EXPECT_NE(std::find(meanings.begin(), meanings.end(), "abort: buffer emptied"), meanings.end());
}

TEST(Sender, PortNinetyNineWritesAByteForByteCopyAndOpensNoPort) {
    SendRun run;
    cfg().com_port = kFilePort;
    std::string data;
    // Every byte value 0 to 255, three times, followed by CR LF, so any translation or cut in the
    // copy shows.
    for (int i = 0; i < 3 * 256; ++i) data += static_cast<char>(i % 256);
    data += "PU0,0;\r\n";
    sender().queue_run = 255;
    run.rt.host.expect_message(kSaved);
    run.send(run.file("copy.plt", data));
    // The copy is finished inside send()'s own event, so the file can be read at once.
    EXPECT_EQ(run.rt.read_file(kOutputFile), data) << "the missing folder is made";
    EXPECT_TRUE(run.line->writes.empty());
    EXPECT_EQ(run.line->openings, 0);
    // queue_run is cleared by the file-port send.
    EXPECT_EQ(sender().queue_run, 0);
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_FALSE(forms::get<form11>().visible());

    run.rt.host.expect_message(kSaved);
    run.send(run.file("short.plt", "PU1,1;"));
    // The second and third sends show that the output file is overwritten, not appended to,
    // including down to an empty file.
    EXPECT_EQ(run.rt.read_file(kOutputFile), "PU1,1;") << "an earlier copy is replaced";
    run.rt.host.expect_message(kSaved);
    run.send(run.file("empty.plt", ""));
    EXPECT_EQ(run.rt.read_file(kOutputFile), "");
}

TEST(Sender, PortNinetyNineReportsAFailedWriteAndEndsThePlotKeepingTheSource) {
    SendRun run;
    cfg().com_port = kFilePort;
    forms::get<Form1>().tamra = 1;
    cfg().delete_after_plot = 1;
    int next = 0;
    send_hooks().next_one = [&] { ++next; };
    sender().queue_send_mode = 255;
    // A plain file where the output folder should be makes the folder creation fail, and so the
    // write fails.
    run.rt.write_file("C:\\marlo_system_output_files", "a file where the folder should be");
    std::string path = run.file("copy.plt", "PU0,0;");
    run.rt.host.expect_message("Plot File Write Error Path/File access error");
    run.send(path);
    // queue_send_mode is set, so ending the failed plot calls next_one once.
    EXPECT_EQ(next, 1) << "the plot ended and the queue goes on";
    EXPECT_EQ(run.rt.read_file(path), "PU0,0;") << "a file that was not written out is not deleted";
    EXPECT_FALSE(forms::get<form11>().visible());
}

TEST(Sender, AMissingFileIsReportedAndNothingIsSent) {
    SendRun run;
    run.rt.host.expect_message("Open File Read Error File not found");
    // send() sets plot_busy to 1, and the failed open must clear it again.
    run.send("C:\\marlo\\missing.plt");
    EXPECT_TRUE(run.line->writes.empty());
    EXPECT_EQ(sender().plot_busy, 0) << "the next plot is not refused";
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_FALSE(forms::get<form11>().visible());
}

TEST(Sender, AnEmptyFileEndsThePlotInTheFirstTick) {
    SendRun run;
    int next = 0;
    send_hooks().test_plots = [&] { ++next; };
    // test_sequence_run is set, so the end of even an empty plot calls the test_plots hook once.
    sender().test_sequence_run = 255;
    run.send(run.file("empty.plt", ""));
    run.rt.run_for(1);
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    // Only the announcing writes appear; progress stays at 0 and no message is shown.
    EXPECT_EQ(run.outputs(), (std::vector<std::string>{"LDplot\x03", "ML1000;"}));
    EXPECT_EQ(next, 1);
    EXPECT_DOUBLE_EQ(forms::get<form11>().ProgressBar1.value(), 0);
    EXPECT_TRUE(port_closed());
    EXPECT_TRUE(run.rt.host.messages().empty());
}

TEST(Sender, AFailingPortStopsTheSendAndNeverReportsThePlotAsSent) {
    SendRun run;
    cfg().cut_off_on = 1;
    int next = 0;
    send_hooks().next_one = [&] { ++next; };
    sender().queue_send_mode = 255;
    forms::get<Form13>().sensor_plot = 1;
    forms::get<Form63>().show();  // the folder watch's pop-up
    run.send(run.file("long.plt", plot_stream(3000)));
    run.rt.run_for(5);
    size_t before = run.line->writes.size();
    // The line fails after 5 ms of sending. From then on no write may reach it.
    run.line->unplugged = true;
    run.rt.host.expect_message(kUnplugged);
    run.rt.run_for(5);
    EXPECT_EQ(run.line->writes.size(), before);
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_FALSE(forms::get<Form1>().Timer1.timer_enabled());
    EXPECT_EQ(sender().plot_busy, 0);
    // queue_send_mode is cleared and next_one is not called: a failed plot does not move the queue
    // on.
    EXPECT_EQ(sender().queue_send_mode, 0);
    EXPECT_EQ(next, 0);
    EXPECT_TRUE(port_closed());
    EXPECT_FALSE(forms::get<form11>().visible());
    EXPECT_FALSE(forms::get<Form63>().visible()) << "the run is over";
    EXPECT_EQ(forms::get<Form13>().sensor_plot, 0);

    // Still unplugged: the next plot cannot open the port and says so.
    run.rt.host.expect_message("Plot stopped: Plotter Port Error Invalid port number, Check Connections");
    // The next send fails to open the port with a different message and leaves the state cleared.
    run.send(run.file("next.plt", "PU0,0;"));
    EXPECT_EQ(forms::get<Form1>().now_sending, 0);
    EXPECT_EQ(sender().plot_busy, 0);
}

TEST(Sender, APlotStartedWhileAnotherIsSentIsRefused) {
    SendRun run;
    const std::string data = plot_stream(400);
    run.send(run.file("first.plt", data));
    run.rt.run_for(2);
    run.rt.host.expect_message("Please wait until current plot has been sent");
    // A second plot_file during a send is refused with a message, and the device receives only the
    // first plot.
    ASSERT_FALSE(run.rt.event([&] { plot_file(run.file("second.plt", "PU9,9;")); }));
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.device->received(), "LDplot\x03" "ML1000;" + data);
}

// With a small receive buffer the plotter holds the send again and again. Every byte arrives once
// and in order, and what reaches the plotter after its XOFF is no more than was already on its way:
// the port's output buffer and the block of the tick.
TEST(Sender, ALongSendKeepsEveryByteInOrderAndStopsAtXoff) {
    struct Case {
        const char* name;
        bool paced;      // bytes travel at the line rate, so the output buffer fills
        int out_buffer;  // the port's output buffer
    };
    for (const Case& c : {Case{"line at once", false, 512}, Case{"paced line", true, 128}}) {
        SCOPED_TRACE(c.name);
        emulator::Profile p = emulator::make_profile(1, 52.1);
        // A 1024-byte buffer with XOFF at 768 and XON at 256, drawing at 300, so the sender is
        // held many times.
        p.buffer_size = 1024;
        p.high_water = 768;
        p.low_water = 256;
        p.work_rate = 300;  // draws slower than its 960-byte line
        SendRun run(p);
        run.line->paced = c.paced;
        forms::get<Form1>().MSComm1.set_OutBufferSize(c.out_buffer);
        const std::string data = plot_stream(30000);
        run.send(run.file("long.plt", data));
        // 30000 bytes held many times need far more than the default 60000 ms limit.
        ASSERT_TRUE(run.run_to_end(400000));
        run.rt.run_for(10000);
        run.device->advance(run.rt.clock.now_ms());  // the port is closed: nothing else tells it the time
        const std::string expected = "LDplot\x03" "ML1000;" + data;
        EXPECT_EQ(difference(run.device->received(), expected), "");
        // consumed equals received, so the device drew every byte once, in order.
        EXPECT_EQ(difference(run.device->consumed(), expected), "");
        EXPECT_EQ(run.device->lost(), 0u);
        EXPECT_EQ(run.device->buffered(), 0u);
        EXPECT_GT(run.device->flow().xoffs, 10);
        // Bytes allowed after an XOFF: the output buffer when the line is paced, plus one 50-byte
        // block. For example 128 + 50 = 178 paced, and 50 at once.
        size_t on_its_way = (c.paced ? static_cast<size_t>(c.out_buffer) : 0) + 50;
        EXPECT_LE(run.device->flow().most_after_xoff, on_its_way);
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

TEST(Sender, ATimedPlotShowsTheTimeThePlotterTookWithinABoundedWait) {
    struct Case {
        const char* name;
        int64_t now;             // time of day at the start of the send, ms
        const char* time_start;  // when the timed plot was started
        bool silent;
        std::string shown;
    };
    // ten is 10 o'clock in ms: 10 × 3600 × 1000 = 36000000.
    const int64_t ten = 10 * 3600 * 1000;
    // The past-midnight case starts at 5000 ms after midnight with a start of 23:59:00, so the
    // elapsed time must wrap across the day to come out as 58 seconds. The short case shows a
    // negative time and no rate.
    const Case cases[] = {
        {"a minute", ten, "09:59:00", false,
         "Time taken =  53 Seconds \rPlot = 6.9 Square Metre's =  469 Square Metre's per Hour"},
        {"past midnight", 5000, "23:59:00", false,
         "Time taken =  58 Seconds \rPlot = 6.9 Square Metre's =  428 Square Metre's per Hour"},
        {"too short for a rate", ten, "09:59:58", false, "Time taken = -5 Seconds "},
        {"no reply", ten, "09:59:00", true, "No reply from Plotter, the time of the plot is not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendRun run;
        run.device->faults.silent = c.silent;
        run.rt.clock.set_time_of_day_ms(c.now);
        auto& f1 = forms::get<Form1>();
        f1.time_find = 1;
        f1.time_start = c.time_start;
        const std::string data = plot_stream(200);
        run.rt.host.expect_message(c.shown);
        run.send(run.file("demopant.p00", data));
        int64_t start = run.rt.clock.now_ms();
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(f1.time_find, 0);
        // At the end of a timed plot, the last write is the "!O;" query that asks the plotter.
        EXPECT_EQ(run.outputs().back(), "!O;");
        int64_t waited = run.rt.clock.now_ms() - start;
        if (c.silent) {
            // With a silent device the wait ends between 600000 and 600100 ms, which shows it is
            // bounded.
            EXPECT_GE(waited, 600000);
            EXPECT_LT(waited, 600100);
        } else {
            EXPECT_LT(waited, 1000);
        }
    }
}

// However a plot ends, the registration-mark run is over and the plot that comes next is not
// timed unless it is started as a timed plot itself.
TEST(Sender, AnEndedPlotLeavesNoSensorRunAndNoTimingBehind) {
    struct Case {
        const char* name;
        int16_t port;
        bool abort;
    };
    for (const Case& c : {Case{"sent", 1, false}, Case{"aborted", 1, true}, Case{"written to the file", kFilePort, false}}) {
        SCOPED_TRACE(c.name);
        SendRun run;
        cfg().com_port = c.port;
        auto& f1 = forms::get<Form1>();
        forms::get<Form13>().sensor_plot = 1;
        // Timing is switched on only for the abort and file-port cases, the ends that do not send
        // a query.
        if (c.abort || c.port == kFilePort) {
            f1.time_find = 1;
            f1.time_start = "00:00:00";
        }
        if (c.port == kFilePort) run.rt.host.expect_message(kSaved);
        run.send(run.file("first.plt", plot_stream(300)));
        if (c.abort) {
            run.rt.run_for(2);
            ASSERT_FALSE(run.rt.event([] { forms::get<form11>().Command3.click(); }));
        }
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(forms::get<Form13>().sensor_plot, 0);
        EXPECT_EQ(f1.time_find, 0);

        cfg().com_port = 1;
        size_t before = run.line->writes.size();
        run.send(run.file("next.plt", "PU0,0;"));
        ASSERT_TRUE(run.run_to_end());
        // One more second lets any late timing query or sensor command show up among the writes.
        run.rt.run_for(1000);
        EXPECT_EQ(run.outputs(before), (std::vector<std::string>{"LDplot\x03", "ML1000;", "PU0,0;"}));
    }
}

TEST(Sender, EndOfPlotSendsTheCutOffAndTheFrameFeedItsSettingsAskFor) {
    struct Case {
        const char* name;
        int model;
        uint8_t cut_off_on;
        int32_t cut_off_width, marker_offset_x;
        uint8_t frames_made, advance_each_file;
        int32_t frame_break_length;
        std::vector<std::string> after;
    };
    // Expected values fit (Text6 + marker_offset_x) × 40 + 200 for X, and Text7 or cut_off_width ×
    // 40 for Y. For example 1000 × 40 + 200 = 40200 with 900 × 40 = 36000, and 1010 × 40 + 200 =
    // 40600 with 1600 × 40 = 64000. The frame feed goes out for models 4 and 6 when frames_made is
    // 0 and frame_break_length is under 20000.
    const Case cases[] = {
        {"cut-off at the pattern width", 1, 1, 0, 0, 0, 0, 0, {"PU40200,0;", "PD40200,36000;", "PU0,0;"}},
        {"cut-off at its own width, offset", 1, 1, 1600, 10, 0, 0, 0, {"PU40600,0;", "PD40600,64000;", "PU0,0;"}},
        {"frame feed of an Inkora", 4, 0, 0, 0, 0, 1, 10000, {"!A40000;PU0,0;SP0;"}},
        {"frame feed of an autofeed cutter", 6, 1, 0, 0, 0, 1, 19999,
         {"PU40200,0;", "PD40200,36000;", "PU0,0;", "!A40000;PU0,0;SP0;"}},
        {"no feed when written in frames", 4, 0, 0, 0, 1, 1, 10000, {}},
        {"no feed for long frames", 4, 0, 0, 0, 0, 1, 20000, {}},
        {"no feed for a pen plotter", 2, 0, 0, 0, 0, 1, 10000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendRun run(c.model, 80.0);
        Settings& s = cfg();
        s.cut_off_on = c.cut_off_on;
        s.cut_off_width = c.cut_off_width;
        s.marker_offset_x = c.marker_offset_x;
        s.frame_advance_each_file = c.advance_each_file;
        s.frame_break_length = c.frame_break_length;
        forms::get<Form13>().frames_made = c.frames_made;
        run.send(run.file("x.plt", "PU0,0;"));
        ASSERT_TRUE(run.run_to_end());
        std::vector<std::string> sent = run.outputs();
        // Only what follows the data write is compared, so the announcing lines don't matter here.
        auto data = std::find(sent.begin(), sent.end(), "PU0,0;");
        ASSERT_NE(data, sent.end());
        EXPECT_EQ(std::vector<std::string>(data + 1, sent.end()), c.after);
    }
}

TEST(Sender, TheEndOfAPlotStartsWhatComesNextAndKeepsThePortOpenBetweenFiles) {
    SendRun run;
    std::vector<std::string> files{plot_stream(80), plot_stream(130), plot_stream(20)};
    size_t step = 0;
    // Each end of a plot starts the next file from inside the hook; after the third file it clears
    // test_sequence_run so the sequence stops.
    send_hooks().test_plots = [&] {
        if (++step < files.size()) {
            plot_file(run.file("t" + std::to_string(step) + ".plt", files[step]));
        } else {
            sender().test_sequence_run = 0;
        }
    };
    sender().test_sequence_run = 255;
    forms::get<Form13>().more_than_one = 1;
    run.send(run.file("t0.plt", files[0]));
    ASSERT_TRUE(run.rt.run_until([] { return sender().test_sequence_run == 0 && forms::get<Form1>().now_sending == 0; }));
    std::string announce = "LDplot\x03" "ML1000;";
    EXPECT_EQ(run.device->received(), announce + files[0] + announce + files[1] + announce + files[2]);
    // All three files go out over one port opening.
    EXPECT_EQ(run.line->openings, 1);
    run.rt.run_for(10);
    // The sequence's end clears more_than_one and closes the port within 10 ms.
    EXPECT_EQ(forms::get<Form13>().more_than_one, 0);
    EXPECT_TRUE(port_closed()) << "the sequence's own end closes the port";
}

TEST(Sender, OnePlaceDecidesWhatTheEndOfAPlotStarts) {
    struct Case {
        const char* name;
        uint8_t queue_all_sent, tamra, merge_nest, queue_send_mode, test_sequence_run, queue_run;
        int32_t loopc;
        std::string called;
    };
    // The first rows show the order of precedence: queue_all_sent comes before merge_nest, and
    // merge_nest comes before the other modes. A viewer run calls next_convert only while loopc is
    // below the 3 run entries.
    const Case cases[] = {
        {"all sent: redraw", 255, 0, 0, 255, 255, 255, 1, "display_plot"},
        {"all sent, direct mode: nothing", 255, 1, 0, 255, 255, 255, 1, ""},
        {"merge/nest: nothing", 0, 0, 1, 255, 255, 255, 1, ""},
        {"queue window", 0, 1, 0, 255, 0, 0, 3, "next_one"},
        {"test plots", 0, 0, 0, 0, 255, 0, 3, "test_plots"},
        {"viewer run", 0, 0, 0, 0, 0, 255, 1, "next_convert"},
        {"viewer run at its last entry", 0, 0, 0, 0, 0, 255, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendRun run;
        std::string called;
        SendHooks& h = send_hooks();
        h.next_one = [&] { called += "next_one"; };
        h.test_plots = [&] { called += "test_plots"; };
        h.next_convert = [&] { called += "next_convert"; };
        h.display_plot = [&] { called += "display_plot"; };
        Sender& s = sender();
        s.queue_all_sent = c.queue_all_sent;
        s.queue_send_mode = c.queue_send_mode;
        s.test_sequence_run = c.test_sequence_run;
        s.queue_run = c.queue_run;
        forms::get<Form1>().tamra = c.tamra;
        cfg().merge_nest = c.merge_nest;
        forms::get<Form13>().loopc = c.loopc;
        forms::get<Form13>().run_entries = {"a.plt", "b.plt", "c.plt"};
        run.send(run.file("x.plt", "PU0,0;"));
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(called, c.called);
    }
}

TEST(ProgressWindow, TakesItsTextsFromTheLanguageAndShowsTheLineRate) {
    struct Case {
        int model;
        int32_t baud;
        uint8_t usb;
        bool hint, rate;
    };
    for (const Case& c : {Case{4, 960, 0, true, true}, Case{4, 3840, 0, false, true}, Case{1, 960, 0, false, true},
                          Case{4, 960, 1, false, false}}) {
        SCOPED_TRACE(std::to_string(c.model) + " " + std::to_string(c.baud) + " " + std::to_string(c.usb));
        SendRun run(c.model, 52.1);
        // The rate is shown as baud_div10 × 10. Label9 is visible only for model 4 at 960 without
        // USB, and Label7 is hidden on USB.
        cfg().baud_div10 = c.baud;
        cfg().usb_connection = c.usb;
        auto& w = forms::get<form11>();
        w.unload();
        w.load();
        EXPECT_EQ(w.Label1.caption(), "Sending File:-");
        EXPECT_EQ(w.Command3.caption(), "Abort Plot");
        EXPECT_EQ(w.Option2.caption(), "Held");
        EXPECT_EQ(w.Label7.caption(), "Baud Rate =  " + std::to_string(c.baud * 10));
        EXPECT_EQ(w.Label9.visible(), c.hint);
        EXPECT_EQ(w.Label7.visible(), c.rate);
        EXPECT_TRUE(w.Command3.visible());
    }

    SendRun run;
    // With language code 3 loaded, the captions come out in French.
    cfg().language_code = 3;
    load_language();
    auto& w = forms::get<form11>();
    w.unload();
    // no_progress_window keeps the window hidden, yet its captions are still loaded, and the flag
    // is cleared when the run ends.
    forms::get<Form8>().no_progress_window = 1;
    run.send(run.file("x.plt", "PU0,0;"));
    EXPECT_FALSE(w.visible()) << "the queue window asked for no progress window";
    EXPECT_EQ(w.Label1.caption(), "Envoi du Fichier :-");
    EXPECT_EQ(w.Command3.caption(), "Annuler le Tracé");
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(forms::get<Form8>().no_progress_window, 0) << "cleared at the end of the run";
}
