// The watched folder and the queue running with nobody at the window: files that arrive over
// several ticks of the virtual clock, folders that keep their files, a line that fails, aborts, and
// what the queue lists after each. What is listed is what is left to plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "core/form1.h"
#include "platform/clock.h"
#include "viewer/form18.h"
#include "viewer/watched_run.h"
#include "viewer/run_parsing.h"

namespace plot_run_test {
namespace {

const char* const kSaved = "Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt";
const char* const kOutput = "C:\\marlo_system_output_files\\marlo_hpgl.plt";
const char* const kDxf = "0\r\nSECTION\r\n2\r\nHEADER\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";

// A stream without its announcing "LD" and "ML" lines.
std::string body(const std::string& stream) { return stream.substr(stream.find(';', stream.find("ML")) + 1); }

// The drop folder as a share the program may read but not change.
class KeptFiles {
public:
    explicit KeptFiles(const std::filesystem::path& folder)
        : hook_(platform::files::testing::refuse_remove,
                [folder](const std::filesystem::path& f) { return f.parent_path() == folder; }) {}

private:
    platform::files::testing::ScopedHook<std::function<bool(const std::filesystem::path&)>> hook_;
};

// A CAD program on a network share writes a marker in ten pieces, 0.7 s apart.
TEST(Unattended, AFileStillBeingWrittenIsPlottedOnceWholeAndDeletedOnlyAfterwards) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        watch_minimized(run);
        const std::string whole = big_marker(98554);
        const std::string path = in_folder(kPlotFolder, "marker.plt");
        const size_t piece = whole.size() / 10 + 1;
        for (size_t at = 0; at < whole.size(); at += piece) {
            std::ofstream(run.rt.host_path(path), std::ios::binary | std::ios::app) << whole.substr(at, piece);
            run.rt.run_for(700);
            EXPECT_TRUE(run.exists(path)) << "deleted under its writer";
        }
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(5000);
        ASSERT_EQ(run.announced(), std::vector<std::string>{"marker"});
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "marker.plt")), whole);
        EXPECT_FALSE(run.exists(path)) << "auto delete, once plotted";
        EXPECT_TRUE(queued(run).empty());
        run.event([&] { run.queue.Timer1.set_timer_enabled(false); });
        run.plot_file("check.plt", whole);
        // The plot-only window sends the file as it stands; the Vizor's run writes its drawing.
        EXPECT_EQ(body(run.streams()[0]), plot_only ? whole : body(run.stream_of("check.plt", 0, true)))
            << "the whole marker went out";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The CAD saves the marker anew while its plot goes out: the version sent had been read whole, so
// the save is a new drop. It is not deleted with the old one, it holds nothing up, and it settles
// and is plotted once, like any drop; the files dropped beside it go out meanwhile.
TEST(Unattended, ASaveLandingAfterTheSentVersionWasReadIsANewDropPlottedOnce) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        int pauses = 0;
        const bool unattended_run = true;
        count_pauses(run, pauses, unattended_run);
        const std::string a = sending_dropped_marker(run, plot_only);
        const std::string saved = long_marker() + "PD1,1;PU0,0;\r\n";
        std::ofstream(run.rt.host_path(a), std::ios::binary | std::ios::app) << "PD1,1;PU0,0;\r\n";
        run.plot_file("b.plt", marker(200, 60));
        run.rt.run_for(3000);
        run.plot_file("c.plt", marker(300, 70));
        ASSERT_TRUE(plotted(run, 4));
        run.rt.run_for(5000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c", "a"}));
        EXPECT_EQ(run.streams()[0].find("PD1,1"), std::string::npos);
        EXPECT_NE(run.streams()[3].find(plot_only ? "PD1,1" : "PD3,40;"), std::string::npos) << "the new save";
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), saved);
        EXPECT_FALSE(run.exists(a)) << "deleted once its new save went out whole";
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(pauses, 0);
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The source stays in the folder (a share the program may not change, or no last-plotted copy to
// delete it against): each file is still plotted once, and each is named kept in one message that
// says what failed, at once in the plotting log.
TEST(Unattended, AFolderThatKeepsItsFilesPlotsEachFileOnceAndNamesEachInOneMessage) {
    struct Case {
        const char* name;
        bool plot_only;
        bool copy_fails;
    };
    const Case cases[] = {
        {"read-only folder", false, false},
        {"read-only folder, plot-only window", true, false},
        {"no last-plotted copy", false, true},
        {"no last-plotted copy, plot-only window", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = c.plot_only ? 1 : 0;
        KeptFiles kept(c.copy_fails ? std::filesystem::path("/none") : run.rt.host_path(kPlotFolder));
        if (c.copy_fails) run.rt.write_file(kLastPlotted, "a file where the folder belongs");
        watch_minimized(run);
        run.plot_file("a.plt", marker(100, 50));
        run.plot_file("b.plt", marker(200, 60));
        std::vector<std::string> said;
        for (const char* name : {"a.plt", "b.plt"}) {
            said.push_back(kept_in_folder(name, c.copy_fails ? copy_failed(name) : delete_failed(name)));
            run.rt.host.expect_message(said.back());
        }
        run.rt.run_for(20000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "a.plt")));
        EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "b.plt")));
        std::vector<std::string> logged;
        for (const std::string& line : run.log_lines())
            for (const std::string& text : said)
                if (line.ends_with("    " + text)) logged.push_back(text);
        EXPECT_EQ(logged, said);
    }
}

// The last-plotted folder refuses its copies and five files are dropped; nobody answers the first
// box. The queue never waits on it: each file is plotted once while it stands, and each is named in
// the plotting log as it is kept, not when the box is answered; what came meanwhile is in the next
// box, one message a file.
TEST(Unattended, NoBoxHoldsUpTheQueueAndEveryFileIsNamedInTheLogAtOnce) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        run.rt.write_file(kLastPlotted, "a file where the folder belongs");
        watch_minimized(run);
        const std::vector<std::string> names = {"f00.plt", "f01.plt", "f02.plt", "f03.plt", "f04.plt"};
        std::vector<std::string> said;
        for (const std::string& name : names) said.push_back(kept_in_folder(name, copy_failed(name)));
        std::vector<std::string> plotted_meanwhile;
        std::vector<std::string> logged_meanwhile;
        run.rt.host.expect_message_left_open(said[0], [&] {
            for (size_t i = 1; i < names.size(); ++i) {
                run.plot_file(names[i], marker(100 + 10 * static_cast<int>(i), 50));
                run.rt.run_for(4000);
            }
            ASSERT_TRUE(plotted(run, names.size()));
            run.rt.run_for(kSettle);
            plotted_meanwhile = run.announced();
            logged_meanwhile = run.log_lines();
        });
        run.rt.host.expect_message(said[1] + "\r" + said[2] + "\r" + said[3] + "\r" + said[4]);
        run.plot_file(names[0], marker(100, 50));
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(kSettle);  // the first box stands, and is answered, within it
        run.rt.run_for(1000);
        EXPECT_EQ(plotted_meanwhile, (std::vector<std::string>{"f00", "f01", "f02", "f03", "f04"}));
        EXPECT_EQ(run.announced(), plotted_meanwhile) << "nothing plotted twice";
        for (const std::string& text : said) {
            EXPECT_TRUE(std::any_of(logged_meanwhile.begin(), logged_meanwhile.end(),
                                    [&](const std::string& line) { return line.ends_with("    " + text); }))
                << text;
        }
        EXPECT_TRUE(queued(run).empty());
    }
}

// A writer deletes its file just as the watch takes it, and saves it anew a moment later: the
// version read is plotted and the new save after it, each once, and nothing failed: no word.
TEST(Unattended, AFileItsWriterDeletesAndSavesAnewAsItIsTakenIsNoFailure) {
    PlotRun run(1, unattended);
    const std::filesystem::path file = run.rt.host_path(in_folder(kPlotFolder, "a.plt"));
    // Deleted as its plot has started: its copy into the last-plotted folder finds it gone.
    bool deleted_once = false;
    platform::files::testing::ScopedHook deleted(platform::files::testing::refuse_open, [&](const std::filesystem::path& f) {
        if (deleted_once || f != file || forms::get<Form1>().now_sending != 1) return false;
        deleted_once = true;
        std::filesystem::remove(file);
        return true;
    });
    watch_minimized(run);
    run.plot_file("a.plt", marker(100, 50));
    ASSERT_TRUE(plotted(run, 1));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
    run.rt.run_for(2000);
    run.plot_file("a.plt", marker(300, 70));
    ASSERT_TRUE(plotted(run, 2));
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "a"}));
    EXPECT_NE(run.streams()[1].find("PD12000,2800;"), std::string::npos) << "the new save";
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), marker(300, 70));
    EXPECT_TRUE(run.rt.host.messages().empty());
    EXPECT_EQ(run.queue.Text1.text(), "");
}

TEST(Unattended, AbortAllAndFilesThatVanishLeaveNoDeadEntryInTheQueue) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("a.plt", long_marker());
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    run.plot_file("b.plt", marker(200, 60));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), std::vector<std::string>{"b.plt"}) << "waiting while a plots";
    run.rt.host.expect_message("Abort All put these files into the last plotted folder without plotting them whole: a.plt, b.plt");
    run.event([&] { run.queue.Command1.click(); });  // "Abort All" moves what waits out of the folder
    EXPECT_TRUE(queued(run).empty());
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "b.plt")));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "b.plt")));

    // The CAD renames a file after it was queued.
    run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
    run.plot_file("c.plt", marker(300, 70));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), std::vector<std::string>{"c.plt"});
    std::filesystem::rename(run.rt.host_path(in_folder(kPlotFolder, "c.plt")), run.rt.host_path("C:\\marlo\\c.plt"));
    run.rt.run_for(1000);
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.queue.Text1.text(), "c.plt: not in the folder any more, taken off the queue");

    // The next file dropped plots without a box.
    run.event([&] { run.queue.set_window_state(platform::WindowState::Minimized); });
    run.plot_file("d.plt", marker(100, 50));
    ASSERT_TRUE(plotted(run, 2));
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(run.rt.host.messages().size(), 1u) << "only the files put into the last plotted folder unplotted";
}

// "Abort All" with the watch on puts the files of the folder into the last-plotted folder: the file
// it cut short, one waiting its turn, an empty one and one holding nothing to plot are named as put
// there without a whole plot, at once on the status line, in the plotting log and in a box; a file
// plotted whole before, which stayed in the folder, is not.
TEST(Unattended, AbortAllNamesTheFilesItPutsIntoTheLastPlottedFolderWithoutAWholePlot) {
    PlotRun run(1, unattended);
    run.rt.host.allow_ok_messages(true);
    bool refusing = true;
    platform::files::testing::ScopedHook kept(platform::files::testing::refuse_remove, [&](const std::filesystem::path& f) {
        return refusing && f.filename().string().starts_with("kept.plt");
    });
    watch_minimized(run);
    run.plot_file("kept.plt", marker(100, 50));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle);
    ASSERT_TRUE(run.exists(in_folder(kPlotFolder, "kept.plt")));
    refusing = false;
    run.plot_file("empty.plt", "");
    run.plot_file("zeros.plt", std::string(65536, '\0'));
    sending_dropped_marker(run, false);
    run.plot_file("b.plt", marker(200, 60));
    run.rt.run_for(kSettle);
    run.event([&] { run.queue.Command1.click(); });
    run.rt.run_for(1000);
    for (const char* name : {"kept.plt", "a.plt", "b.plt", "empty.plt", "zeros.plt"}) {
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, name))) << name;
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, name))) << name;
    }
    const std::string said = "Abort All put these files into the last plotted folder without plotting them whole: "
                             "a.plt, b.plt, empty.plt, zeros.plt";
    EXPECT_EQ(run.queue.status_message(), said);
    const std::vector<std::string> log = run.log_lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.ends_with("    " + said); }));
    EXPECT_NE(run.rt.host.last_message().find(said), std::string::npos) << run.rt.host.last_message();
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"kept", "a"}));
}

// Files queued together go out in one run: one the CAD renames before its turn is passed over
// as the watch passes over it, on the status line, and the rest still goes.
TEST(Unattended, AFileThatGoesBeforeItsTurnInARunIsPassedOverWithoutABox) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        run.plot_file("b.plt", marker(200, 60));
        run.plot_file("c.plt", marker(300, 70));
        sending_dropped_marker(run, plot_only);
        std::filesystem::rename(run.rt.host_path(in_folder(kPlotFolder, "b.plt")), run.rt.host_path("C:\\marlo\\b.plt"));
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(3000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "c"}));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.rt.host.messages().empty());
        if (!plot_only) {
            EXPECT_EQ(run.queue.Text1.text(), "b.plt: not in the folder any more, taken off the queue");
        }
    }
}

// The plot-only window sends files as they stand: one it cannot send is passed over with one
// message, and the rest of the queue still goes.
TEST(Unattended, ThePlotOnlyWindowPassesOverAFileItCannotSendAndFinishesTheQueue) {
    struct Case {
        const char* name;
        const char* file;
        const char* bytes;  // nullptr: not there
        const char* message;
    };
    const Case cases[] = {
        {"missing", "missing.plt", nullptr, "Cannot read file C:\\marlo_plot_files\\missing.plt"},
        {"empty", "empty.plt", "", "File C:\\marlo_plot_files\\empty.plt is empty"},
        {"a DXF drawing", "part.dxf", kDxf,
         "File C:\\marlo_plot_files\\part.dxf is a DXF drawing, not a plot file: plot it from the Vizor"},
        {"a DXF drawing under another name", "part.plt", kDxf,
         "File C:\\marlo_plot_files\\part.plt is a DXF drawing, not a plot file: plot it from the Vizor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run;
        run.plot_file("a.plt", "PU0,0;PD100,0;");
        run.plot_file("c.plt", "PU0,0;PD0,100;");
        if (c.bytes) run.plot_file(c.file, c.bytes);
        forms::get<Form1>().tamra = 1;
        run.queue_entries({"a.plt", c.file, "c.plt"});
        run.rt.host.expect_message(c.message);
        run.event([&] { run.queue.Command2.click(); });
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "c"}));
        EXPECT_EQ(run.device->received().find("SECTION"), std::string::npos);
        EXPECT_EQ(run.queue.Text1.text(), "All files sent");
        EXPECT_TRUE(queued(run).empty());
    }
}

// A mark is no part of a file's name: every road from an entry to its file takes it off (and the
// quotes of a name that reads as a mark).
TEST(Unattended, EveryRoadFromAnEntryToItsFileTakesTheMarkOff) {
    struct Case {
        const char* name;
        bool merge;
        const char* b_file;  // the second file's name in the folder
        std::vector<std::string> queue;
        std::function<void(PlotRun&)> plot;
        const char* announced;
    };
    auto press_plot = [](PlotRun& run) { run.event([&] { run.viewer.Command6.click(); }); };
    const Case cases[] = {
        {"merged beside a paused entry", true, "b.plt", {"a.plt", "<P>b.plt"}, press_plot, "a"},
        {"merged beside a quoted name", true, "<P>b.plt", {"a.plt", "\"<P>b.plt\""}, press_plot, "a"},
        {"a paused entry on show", false, "b.plt", {"<P>b.plt"},
         [](PlotRun& run) {
             run.when_paused(&Form70::Command1);
             run.event([&] { run.viewer.Command6.click(); });
         },
         "b"},
        {"a paused entry clicked in the Vizor's queue", false, "b.plt", {"a.plt", "<P>b.plt"},
         [](PlotRun& run) {
             run.event([&] { run.viewer.List1.set_ListIndex(1); });
             run.event([&] { run.viewer.Command6.click(); });
             run.event([&] { forms::get<Form18>().Command2.click(); });  // "Displayed File Only"
         },
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, [&](Settings& s) { s.merge_nest = c.merge ? 1 : 0; });
        run.plot_file("a.plt", marker(100, 50));
        run.plot_file(c.b_file, marker(200, 60));
        run.show(c.queue);
        c.plot(run);
        ASSERT_TRUE(run.run_to_end());
        ASSERT_EQ(run.streams().size(), 1u);
        EXPECT_EQ(run.announced()[0], c.announced);
        EXPECT_EQ(run.log_lines().size(), 1u);
        if (c.merge) {
            EXPECT_NE(run.streams()[0].find("PD8000,4800;"), std::string::npos) << "b stands beside a";
        }
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

TEST(Unattended, AllFilesInQueueTakesTheQueueAsItStandsWhenPlotIsPressed) {
    PlotRun run;
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.plot_file("c.plt", marker(300, 70));
    run.show({"a.plt", "b.plt"});
    run.event([&] { run.queue.File1.click_item(2); });  // c.plt, queued after "Show File's"
    run.event([&] { run.viewer.Command6.click(); });
    run.event([&] { forms::get<Form18>().Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
}

// A failure said in a box is said on the status line while it lasts; once the same work has gone
// well, the next failure is news again and gets its box.
TEST(Unattended, AFailureIsSaidInABoxAgainAfterTheWorkHasGoneWell) {
    const auto block_last_plotted = [](PlotRun& run) {
        std::filesystem::remove_all(run.rt.host_path(kLastPlotted));
        run.rt.write_file(kLastPlotted, "a file where the folder belongs");
    };
    const auto plot = [](PlotRun& run, const std::string& name) {
        run.queue_entries({name});
        run.event([&] { run.queue.Command3.click(); });  // "Plot all in Queue"
        ASSERT_TRUE(run.run_to_end());
        run.rt.run_for(100);
    };
    PlotRun run;
    for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) run.plot_file(name, marker(100, 50));
    run.event([&] { run.queue.show(); });
    block_last_plotted(run);
    run.rt.host.expect_message(copy_failed("a.plt"));
    plot(run, "a.plt");
    plot(run, "b.plt");
    EXPECT_EQ(run.queue.Text1.text(), copy_failed("b.plt")) << "the same failure: on the status line only";

    std::filesystem::remove(run.rt.host_path(kLastPlotted));
    plot(run, "c.plt");
    ASSERT_TRUE(run.exists(in_folder(kLastPlotted, "c.plt")));

    block_last_plotted(run);
    run.rt.host.expect_message(copy_failed("d.plt"));
    plot(run, "d.plt");
    EXPECT_EQ(run.rt.host.pending_answers(), 0u) << "the copy failing again after a good one was said in a box";
    EXPECT_EQ(run.rt.host.messages().size(), 2u);
}

TEST(Unattended, AfterAnyAbortTheOperatorCanPlotAgainAtOnce) {
    for (const AbortButton& abort : abort_buttons()) {
        SCOPED_TRACE(abort.name);
        PlotRun run;
        sending_queued_marker(run);
        run.event([&] { abort.press(run); });
        ASSERT_TRUE(run.run_to_end());
        EXPECT_TRUE(run.viewer.Command6.visible());
        EXPECT_TRUE(run.queue.Command3.visible());
        run.queue_entries({"b.plt"});
        run.event([&] { run.queue.Command3.click(); });
        ASSERT_TRUE(run.run_to_end());
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    }
}

TEST(Unattended, PlotAllInQueueToTheOutputFileWritesEveryFileOneAfterAnother) {
    PlotRun run(1, [](Settings& s) { s.plotter1_port = 99; });
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.plot_file("c.plt", marker(300, 70));
    const std::string a = body(run.stream_of("a.plt", 100, true)), b = body(run.stream_of("b.plt", 200)),
                      c = body(run.stream_of("c.plt", 300));
    for (int i = 0; i < 3; ++i) run.rt.host.expect_message(kSaved);
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_EQ(run.rt.read_file(kOutput), a + b + c);
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.log_lines().size(), 3u);

    run.rt.host.expect_message(kSaved);
    run.queue_entries({"a.plt"});
    run.event([&] { run.queue.Command3.click(); });
    EXPECT_EQ(run.rt.read_file(kOutput), a) << "a new run starts the file anew";
}

// The queue window closed while "Plot all in Queue" goes on: the recall string keeps only what is
// left to plot.
TEST(Unattended, ClosingTheQueueWindowDuringARunKeepsTheRecallStringTrue) {
    PlotRun run;
    run.plot_file("a.plt", long_marker());
    run.plot_file("b.plt", marker(200, 60));
    run.plot_file("c.plt", marker(300, 70));
    run.event([&] { run.queue.show(); });
    run.queue_entries({"a.plt", "b.plt", "c.plt"});
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_EQ(run.streams().size(), 1u);
    run.event([&] { run.queue.Command6.click(); });  // "Exit"
    EXPECT_EQ(settings_line(run.rt, 48), "b.plt;c.plt;");
    ASSERT_TRUE(plotted(run, 3));
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(settings_line(run.rt, 48), ";");
    run.event([&] { run.queue.show(); });
    run.event([&] { run.queue.Command8.click(); });  // "Re-call last Files"
    EXPECT_TRUE(queued(run).empty());
}

// The plot-only window sends its own queue: it stays while that goes out, and says so.
TEST(Unattended, ThePlotOnlyWindowStaysOpenWhileItsQueueIsSent) {
    const std::pair<const char*, std::function<void(Form8&)>> closes[] = {
        {"Exit", [](Form8& q) { q.Command6.click(); }},
        {"the close box", [](Form8& q) { q.unload(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        PlotRun run;
        run.plot_file("a.plt", long_marker());
        run.plot_file("b.plt", marker(200, 60));
        run.plot_file("c.plt", marker(300, 70));
        forms::get<Form1>().tamra = 1;
        run.event([&] { run.queue.show(); });
        run.queue_entries({"a.plt", "b.plt", "c.plt"});
        run.event([&] { run.queue.Command2.click(); });
        ASSERT_EQ(run.streams().size(), 1u);
        run.rt.host.expect_message("Can not 'Exit' while Plotting screen will Minimize");
        run.event([&] { close(run.queue); });
        EXPECT_TRUE(run.queue.loaded());
        EXPECT_EQ(run.queue.window_state(), platform::WindowState::Minimized);
        ASSERT_TRUE(plotted(run, 3));
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_TRUE(queued(run).empty());
        run.event([&] { close(run.queue); });
        EXPECT_FALSE(run.queue.loaded());
        EXPECT_EQ(settings_line(run.rt, 48), ";");
    }
}

// The last-plotted folder is also where the operator keeps scans: its prune takes only the copies
// of plotted files, the least recently used first.
TEST(Unattended, ThePruneOfTheLastPlottedFolderNeverTakesAFileTheOperatorSaved) {
    PlotRun run(1, [](Settings& s) { s.plotter1_port = 99; });
    run.rt.host.allow_ok_messages(true);
    for (int i = 0; i < 5; ++i) {
        const std::string scan = in_folder(kLastPlotted, "Marlo_File.00" + std::to_string(i));
        run.rt.write_file(scan, "1,8,10\r\n");
        set_accessed(run.rt.host_path(scan), 1000 + i);
    }
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        names.push_back("f" + std::to_string(100 + i) + ".plt");
        run.plotted_copy(names.back(), 5000 + i);
    }
    forms::get<Form1>().tamra = 1;
    // The operator saves a scan over the oldest copy: it is the operator's now.
    run.rt.write_file(in_folder(kLastPlotted, "f100.plt"), "2,8,10\r\n");
    set_accessed(run.rt.host_path(in_folder(kLastPlotted, "f100.plt")), 5000);
    run.plot_file("g.plt", "PU0,0;");
    run.queue_entries({"g.plt"});
    run.event([&] { run.queue.Command2.click(); });
    run.event([&] { run.queue.remove_last_file(); });
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "Marlo_File.00" + std::to_string(i)))) << i;
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "f100.plt")));
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "f101.plt"))) << "the least recently used copy";
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "f102.plt")));
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "g.plt")));
}

// The list of copies lies on disk where anything may have touched it: a line that does not read as
// size, time and name is passed over, so its copy counts as the operator's and is never pruned.
TEST(Unattended, TheListOfCopiesReadsOnlyWholeLines) {
    const struct {
        std::string text;
        std::map<std::string, viewer::FileStamp> copies;
    } cases[] = {
        {"12\t345\ta.plt\r\n7\t8\tb c.plt", {{"a.plt", {12, 345}}, {"b c.plt", {7, 8}}}},
        {"12\t345\r\n\r\n\t\t\r\nx\t1\tc.plt\n1\tx\td.plt\n\x01\x03\xff", {}},
        {"99999999999999999999\t1\te.plt\n-1\t-2\tf.plt\n3\t4\tg\th.plt\n", {{"f.plt", {-1, -2}}, {"g\th.plt", {3, 4}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer::parse_copies_list(c.text), c.copies) << c.text;
    const viewer::FileStamp st{98554, 1765600000123456789};
    EXPECT_EQ(viewer::parse_copies_list(viewer::copies_list_line("f100.plt", st)),
              (std::map<std::string, viewer::FileStamp>{{"f100.plt", st}}));
}

// Marks are the program's own: a dropped file is queued and read under its own name.
TEST(Unattended, ADroppedFileIsQueuedAndPlottedUnderItsOwnNameWhateverItLooksLike) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("<P>ghost.plt", marker(100, 50));
    run.plot_file("<C>x.plt", marker(200, 60));
    run.plot_file("x.plt", marker(300, 70));
    run.rt.run_for(kSettle);
    EXPECT_EQ(queued(run), (std::vector<std::string>{"\"<P>ghost.plt\"", "x.plt"})) << "<C>x.plt went out first";
    ASSERT_TRUE(plotted(run, 3));
    run.rt.run_for(5000);
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"<C>x", "<P>ghost", "x"}));
    EXPECT_FALSE(forms::get<Form70>().loaded()) << "no pause";
    EXPECT_TRUE(run.rt.host.messages().empty());
    for (const char* name : {"<P>ghost.plt", "<C>x.plt", "x.plt"}) {
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, name))) << name;
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, name))) << name;
    }
}

TEST(Unattended, AFileTheProgramCannotPlotIsNamedOnceAndLeftInTheFolder) {
    struct Case {
        const char* file;
        const char* bytes;
        const char* message;
    };
    const Case cases[] = {
        {"a\\b.plt", "PU0,0;PD100,0;",
         "The file a\\b.plt in C:\\marlo_plot_files can not be plotted: a \\ in a file's name is not allowed"},
        {"empty.plt", "", "File C:\\marlo_plot_files\\empty.plt is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlotRun run(1, unattended);
        watch_minimized(run);
        std::ofstream(run.rt.host_path(kPlotFolder) / c.file, std::ios::binary) << c.bytes;
        run.plot_file("good.plt", marker(100, 50));
        run.rt.host.expect_message(c.message);
        run.rt.run_for(30000);
        EXPECT_EQ(run.announced(), std::vector<std::string>{"good"});
        EXPECT_TRUE(std::filesystem::exists(run.rt.host_path(kPlotFolder) / c.file));
        EXPECT_TRUE(queued(run).empty());
    }
}

// The line stops a plot: its entry is held for the operator while the files dropped after it go out.
TEST(Unattended, APlotStoppedByTheLineIsHeldForTheOperatorWithoutBlockingTheQueue) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        int pauses = 0;
        bool unattended_run = true;
        count_pauses(run, pauses, unattended_run);
        const std::string a = held_after_the_line_failed(run, plot_only);
        const std::string note = kLineStoppedNote;

        // Files arrive over several ticks while nobody is at the window: they go out, a waits.
        run.plot_file("b.plt", marker(200, 60));
        run.rt.run_for(4000);
        run.plot_file("c.plt", marker(300, 70));
        ASSERT_TRUE(plotted(run, 3));
        run.rt.run_for(kSettle);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(queued(run), std::vector<std::string>{"<P>a.plt"});
        EXPECT_NE(run.queue.Text1.text().find(note), std::string::npos) << run.queue.Text1.text();
        EXPECT_EQ(pauses, 0);
        unattended_run = false;

        // The operator comes back and plots it: the pause says why it waits.
        run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
        std::string said;
        run.when_paused(&Form70::Command1, [&] { said = forms::get<Form70>().Label1.caption(); });
        run.event([&] { plot_only ? run.queue.Command2.click() : run.queue.Command3.click(); });
        ASSERT_TRUE(plotted(run, 4));
        run.rt.run_for(3000);
        EXPECT_EQ(said, "Marker a.plt Waiting\r" + note);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c", "a"}));
        EXPECT_FALSE(run.exists(a));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.queue.Text1.text().find(note), std::string::npos) << "the note goes with the entry";
    }
}

// The operator takes the held entry off the queue instead: its note goes with it, and the watch
// does not queue the file again.
TEST(Unattended, AHeldEntryTakenOffTheQueueTakesItsNoteWithIt) {
    PlotRun run(1, unattended);
    const std::string a = held_after_the_line_failed(run, false);
    EXPECT_NE(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos);
    run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
    run.choose(0, "Cut");
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos);
    run.rt.run_for(kSettle);
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace plot_run_test
