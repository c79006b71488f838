// The watched folder as outside input: whatever lands there (files still being written, links,
// files that hold nothing to plot, huge files, many files at once) is taken once, whole, in bounded
// work, and never stops the queue. Each case runs the real folder watch on the virtual clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

#include "core/form1.h"
#include "platform/clock.h"
#include "viewer/last_plotted.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

void append(PlotRun& run, const std::string& name, const std::string& bytes) {
    std::ofstream(run.rt.host_path(in_folder(kPlotFolder, name)), std::ios::binary | std::ios::app) << bytes;
}

// "Abort All" keeps what was dropped: files that have settled go into the last-plotted folder, but
// one that arrived since the last look, or is still being written, stays where its writer put it.
TEST(WatchedFolder, AbortAllLeavesAFileThatHasNotSettledWhereItIs) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("a.plt", long_marker());
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    run.plot_file("b.plt", marker(200, 60));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), std::vector<std::string>{"b.plt"});
    append(run, "writing.plt", "IN;SP1;PU0,0;");
    run.rt.run_for(1000);
    append(run, "writing.plt", "PD100,0;");
    run.plot_file("new.plt", marker(100, 50));
    run.event([&] { run.queue.Command1.click(); });
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "b.plt")));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "b.plt")));
    for (const char* name : {"writing.plt", "new.plt"}) {
        EXPECT_TRUE(run.exists(in_folder(kPlotFolder, name))) << name;
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, name))) << name;
    }
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "writing.plt")), "IN;SP1;PU0,0;PD100,0;");
    EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// Started again after a kill: the watch queues what lies in the folder while the window is up. The
// window minimized, however the operator does it ("Plot Later/Minimize", or the window manager's
// button in its title bar), has the watch start those files as it starts new drops; the entries held
// for the operator wait for the operator.
TEST(WatchedFolder, MinimizingTheWindowAnyWayStartsTheFilesQueuedWhileItWasUp) {
    const std::pair<const char*, std::function<void(Form8&)>> ways[] = {
        {"Plot Later/Minimize", [](Form8& q) { q.Command5.click(); }},
        {"the window manager", [](Form8& q) { q.set_window_state(platform::WindowState::Minimized); }},
    };
    for (const auto& [way, minimize] : ways) {
        for (bool plot_only : {false, true}) {
            SCOPED_TRACE(std::string(way) + (plot_only ? ", plot-only" : ", Vizor"));
            PlotRun run(1, [](Settings& s) {
                unattended(s);
                s.recall_queue = "b.plt;";
            });
            forms::get<Form1>().tamra = plot_only ? 1 : 0;
            run.plot_file("a.plt", marker(100, 50));
            run.plot_file("b.plt", marker(200, 60));
            run.plot_file("held.plt", marker(300, 70));
            run.rt.write_file("C:\\marlo_config\\held_entries.lst", "<P>held.plt\theld.plt waits for you\r\n");
            run.event([&] { run.queue.show(); });
            run.rt.run_for(kSettle);
            ASSERT_EQ(queued(run), (std::vector<std::string>{"<P>held.plt", "a.plt", "b.plt"}));
            EXPECT_TRUE(run.announced().empty()) << "the operator has the window";
            run.event([&] { minimize(run.queue); });
            ASSERT_TRUE(plotted(run, 2));
            run.rt.run_for(kSettle);
            EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
            EXPECT_EQ(queued(run), std::vector<std::string>{"<P>held.plt"});
            EXPECT_TRUE(run.rt.host.messages().empty());
        }
    }
}

// Two files whose names differ only in letter case are two files: each is queued, plotted once and
// taken out of the folder, in the Vizor's run and in the plot-only window; each keeps a copy of its
// own in the last-plotted folder, under its own name, listed there as plotted.
TEST(WatchedFolder, TwoFilesWhoseNamesDifferOnlyInLetterCaseAreEachPlottedOnce) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        watch_minimized(run);
        const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
        std::ofstream(folder / "cut.plt", std::ios::binary) << marker(100, 50);
        std::ofstream(folder / "Cut.plt", std::ios::binary) << marker(200, 60);
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(kSettle * 3);
        std::vector<std::string> announced = run.announced();
        std::sort(announced.begin(), announced.end());
        EXPECT_EQ(announced, (std::vector<std::string>{"Cut", "cut"})) << "each once";
        const std::string& received = run.device->received();
        for (int length : {100, 200}) {
            const std::string outline = "PD" + std::to_string(length * 40) + ",0";
            EXPECT_NE(received.find(outline), std::string::npos) << "the marker of " << length << " mm";
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "cut.plt"));
        EXPECT_FALSE(std::filesystem::exists(folder / "Cut.plt"));
        for (const auto& [name, bytes] : {std::pair{"cut.plt", marker(100, 50)}, std::pair{"Cut.plt", marker(200, 60)}}) {
            EXPECT_TRUE(std::filesystem::exists(run.rt.host_path(kLastPlotted) / name)) << name;
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, name)), bytes) << name;
        }
        EXPECT_EQ(viewer::plotted_copies(), (std::set<std::string>{"Cut.plt", "cut.plt"}));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// A queued file deleted before its turn is gone, also where a file whose name differs from it only in
// letter case stays: its entry leaves the queue, and the file that stays is plotted once, as its own
// entry says, and then taken out of the folder.
TEST(WatchedFolder, AnEntryWhoseFileWasDeletedNeverPlotsTheFileThatDiffersOnlyInLetterCase) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
        std::ofstream(folder / "cut.plt", std::ios::binary) << marker(100, 50);
        std::ofstream(folder / "Cut.plt", std::ios::binary) << marker(200, 60);
        run.event([&] { run.queue.show(); });
        run.rt.run_for(kSettle);
        std::vector<std::string> waiting = queued(run);
        std::sort(waiting.begin(), waiting.end());
        ASSERT_EQ(waiting, (std::vector<std::string>{"Cut.plt", "cut.plt"}));
        std::filesystem::remove(folder / "Cut.plt");
        run.event([&] { run.queue.set_window_state(platform::WindowState::Minimized); });
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(kSettle * 3);
        EXPECT_EQ(run.announced(), std::vector<std::string>{"cut"}) << "once";
        EXPECT_EQ(run.device->received().find("PD8000,0"), std::string::npos) << "nothing of the deleted file";
        EXPECT_FALSE(std::filesystem::exists(folder / "cut.plt"));
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "cut.plt")), marker(100, 50));
        EXPECT_FALSE(std::filesystem::exists(run.rt.host_path(kLastPlotted) / "Cut.plt"));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The copy of a file going out is taken out of the last-plotted folder (by hand) before the plot
// ends: auto delete leaves the file, which is then the only one of it, in the folder, says so, and
// the watch does not plot it again.
TEST(WatchedFolder, AFileWhoseCopyHasGoneIsNotDeletedAfterItsPlot) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        PlotRun run(1, unattended);
        const std::string a = sending_dropped_marker(run, plot_only);
        ASSERT_TRUE(run.exists(in_folder(kLastPlotted, "a.plt")));
        std::filesystem::remove(run.rt.host_path(in_folder(kLastPlotted, "a.plt")));
        run.rt.host.expect_message(kept_in_folder("a.plt"));
        ASSERT_TRUE(run.run_to_end());
        run.rt.run_for(kSettle * 2);
        EXPECT_TRUE(run.exists(a) && run.rt.read_file(a) == long_marker()) << "the file stays as it was";
        EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
        EXPECT_TRUE(queued(run).empty());
    }
}

// A file another program holds locked: it exists, but it cannot be opened.
class LockedFile {
public:
    explicit LockedFile(const std::filesystem::path& file)
        : hook_(platform::files::testing::refuse_open, [file](const std::filesystem::path& f) { return f == file; }) {}

private:
    platform::files::testing::ScopedHook<std::function<bool(const std::filesystem::path&)>> hook_;
};

// A file dropped that the program will not plot, in the Vizor's run or the plot-only window, and what
// it is told of it.
struct RefusedDrop {
    const char* name;
    bool plot_only;
    std::string bytes;
    const char* message;
};

// A dropped file the program will not plot is said once, in a box that holds nothing up: the good
// file dropped beside it goes out while nobody answers. The file stays in the folder and is not
// read again, tick after tick, until it changes.
TEST(WatchedFolder, AFileThatCannotBePlottedIsSaidOnceWhileTheQueueGoesOn) {
    const RefusedDrop cases[] = {
        {"far.plt", false, "IN;SP1;PR;PD999999989,0,999999989,0,999999989,0;",
         "File C:\\marlo_plot_files\\far.plt has coordinates out of range and cannot be plotted"},
        {"zeros.plt", false, std::string(65536, '\0'), "File C:\\marlo_plot_files\\zeros.plt holds nothing to plot"},
        {"job.plt", false, "\x1b%-12345X@PJL JOB\r\n@PJL SET COPIES=1\r\n@PJL EOJ\r\n\x1b%-12345X",
         "File C:\\marlo_plot_files\\job.plt holds nothing to plot"},
        {"empty.plt", false, "", "File C:\\marlo_plot_files\\empty.plt is empty"},
        {"locked.plt", false, marker(100, 50), "Cannot read file C:\\marlo_plot_files\\locked.plt"},
        {"empty.plt", true, "", "File C:\\marlo_plot_files\\empty.plt is empty"},
        {"locked.plt", true, marker(100, 50), "Cannot read file C:\\marlo_plot_files\\locked.plt"},
    };
    for (const RefusedDrop& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.plot_only ? " plot-only" : ""));
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = c.plot_only ? 1 : 0;
        LockedFile locked(run.rt.host_path(in_folder(kPlotFolder, "locked.plt")));
        watch_minimized(run);
        run.plot_file(c.name, c.bytes);
        run.plot_file("good.plt", marker(100, 50));
        std::vector<std::string> sent_while_open;
        run.rt.host.expect_message_left_open(c.message, [&] {
            run.rt.run_for(40000);
            sent_while_open = run.announced();
        });
        run.rt.run_for(60000);
        EXPECT_EQ(sent_while_open, std::vector<std::string>{"good"}) << "nothing waited for the answer";
        EXPECT_EQ(run.announced(), std::vector<std::string>{"good"});
        EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, c.name)), c.bytes) << "left in the folder";
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, c.name)));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{c.message}) << "said once";
    }
}

// What was named once stays named once over a restart, until the file changes: an empty file, one
// that holds nothing to plot (the Vizor's run) and one the plot-only window cannot read. After the
// restart nothing is said of it (no box, no line in the plotting log) and nothing is queued; once
// it has changed, it is named again.
TEST(WatchedFolder, AFileNamedOnceIsNotNamedAgainAfterARestartUntilItChanges) {
    const RefusedDrop cases[] = {
        {"empty.plt", false, "", "File C:\\marlo_plot_files\\empty.plt is empty"},
        {"zeros.plt", false, std::string(4096, '\0'), "File C:\\marlo_plot_files\\zeros.plt holds nothing to plot"},
        {"locked.plt", true, marker(100, 50), "Cannot read file C:\\marlo_plot_files\\locked.plt"},
    };
    for (const RefusedDrop& c : cases) {
        SCOPED_TRACE(c.name);
        auto named_in_log = [&](const PlotRun& run) {
            const std::vector<std::string> lines = run.log_lines();
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(c.message) != std::string::npos; });
        };
        auto start = [&](PlotRun& run) {
            forms::get<Form1>().tamra = c.plot_only ? 1 : 0;
            watch_minimized(run);
        };
        KeptDrive drive;
        {
            PlotRun run(1, unattended);
            LockedFile locked(run.rt.host_path(in_folder(kPlotFolder, "locked.plt")));
            start(run);
            run.plot_file(c.name, c.bytes);
            run.rt.host.expect_message(c.message);
            run.rt.run_for(30000);
            EXPECT_EQ(named_in_log(run), 1);
            drive.take(run.rt);
        }
        PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
        LockedFile locked(run.rt.host_path(in_folder(kPlotFolder, "locked.plt")));
        start(run);
        run.rt.run_for(30000);
        EXPECT_TRUE(run.rt.host.messages().empty()) << "named again after the restart";
        EXPECT_EQ(named_in_log(run), 1);
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.announced().empty());

        set_modified(run.rt.host_path(in_folder(kPlotFolder, c.name)), 1000000);
        run.rt.host.expect_message(c.message);
        run.rt.run_for(30000);
        EXPECT_EQ(named_in_log(run), 2) << "changed: named again";
        EXPECT_TRUE(run.announced().empty());
    }
}

// The sender cannot open the stream of a watched file, or a read of it fails while it goes out: its
// own box says so, and nothing waits for the answer. While that box stands, the next file dropped is
// plotted; the box is the only one.
TEST(WatchedFolder, TheSendersOwnBoxForAFileItCannotOpenOrReadHoldsNothingUp) {
    struct Case {
        const char* name;
        bool plot_only;
        bool read_fails;  // else the open
    };
    const Case cases[] = {
        {"the Vizor's stream cannot be opened", false, false},
        {"a read of the Vizor's stream fails", false, true},
        {"the file cannot be opened to be sent", true, false},
        {"a read of the file fails as it goes out", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = c.plot_only ? 1 : 0;
        const std::string stream = c.plot_only ? in_folder(kPlotFolder, "bad.plt") : forms::get<Form1>().hpgl_file_name;
        const std::filesystem::path failing = run.rt.host_path(stream);
        // The plot-only window opens its file to see that it can, then to copy it, then to send it.
        int opens = 0;
        bool failed = false;
        platform::files::testing::ScopedHook opening(platform::files::testing::refuse_open, [&](const std::filesystem::path& f) {
            if (c.read_fails || failed || f != failing || ++opens < (c.plot_only ? 3 : 1)) return false;
            return failed = true;
        });
        platform::files::testing::ScopedHook reading(platform::files::testing::refuse_read, [&](const std::filesystem::path& f) {
            if (!c.read_fails || failed || f != failing || forms::get<Form1>().now_sending != 1) return false;
            return failed = true;
        });
        watch_minimized(run);
        run.plot_file("bad.plt", marker(100, 50));
        const std::string said = c.read_fails ? "Plot stopped: Could not read " + stream + ": Device I/O error"
                                              : "Open File Read Error Path/File access error";
        bool plotted_while_open = false;
        run.rt.host.expect_message_left_open(said, [&] {
            run.plot_file("good.plt", marker(200, 60));
            run.rt.run_for(40000);
            const std::vector<std::string> sent = run.announced();
            plotted_while_open = std::find(sent.begin(), sent.end(), "good") != sent.end() && !viewer::plot_run_busy();
        });
        run.rt.run_for(60000);
        ASSERT_TRUE(failed);
        EXPECT_TRUE(plotted_while_open) << "nothing waited for the answer";
        EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{said});
    }
}

// A link in the watched folder leads out of it, a pipe or a device is no file: each is passed over
// with one message, and nothing is read from it, plotted or copied.
TEST(WatchedFolder, ALinkOrAPipeIsPassedOverWithOneMessage) {
    struct Case {
        const char* name;
        std::function<void(PlotRun&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"link.plt",
         [](PlotRun& run) {
             run.rt.write_file("C:\\marlo\\outside.plt", marker(300, 70));
             std::filesystem::create_symlink(run.rt.host_path("C:\\marlo\\outside.plt"),
                                             run.rt.host_path(kPlotFolder) / "link.plt");
         },
         "The file link.plt in C:\\marlo_plot_files is a link to a file elsewhere: only files that lie in the folder "
         "are plotted"},
        {"pipe.plt",
         [](PlotRun& run) { ASSERT_EQ(::mkfifo((run.rt.host_path(kPlotFolder) / "pipe.plt").c_str(), 0666), 0); },
         "The file pipe.plt in C:\\marlo_plot_files is a pipe or a device, not a file: it can not be plotted"},
    };
    for (const Case& c : cases) {
        for (bool plot_only : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (plot_only ? " plot-only" : ""));
            PlotRun run(1, unattended);
            forms::get<Form1>().tamra = plot_only ? 1 : 0;
            watch_minimized(run);
            c.make(run);
            run.plot_file("good.plt", marker(100, 50));
            run.rt.host.expect_message(c.message);
            run.rt.run_for(30000);
            EXPECT_EQ(run.announced(), std::vector<std::string>{"good"});
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(run.rt.host_path(kPlotFolder) / c.name)));
            EXPECT_FALSE(run.exists(in_folder(kLastPlotted, c.name)));
            EXPECT_TRUE(queued(run).empty());
            EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{c.message});
            if (run.exists("C:\\marlo\\outside.plt")) {
                EXPECT_EQ(run.rt.read_file("C:\\marlo\\outside.plt"), marker(300, 70)) << "what the link leads to";
            }
        }
    }
}

// The status line's note goes once what it names has gone: the note of a refused file once the
// operator has taken the file out of the folder (not while later files plot), the note of entries
// whose files went once the watch starts the queue again.
TEST(WatchedFolder, AStatusNoteLeavesOnceWhatItNamesIsGone) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    const std::string refused = "File C:\\marlo_plot_files\\refused_file_number_300.plt is empty";
    run.rt.host.expect_message(refused);
    run.plot_file("refused_file_number_300.plt", "");
    run.rt.run_for(kSettle);
    run.plot_file("good.plt", marker(100, 50));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.queue.Text1.text(), refused) << "the refused file is still there";
    platform::files::remove_file(in_folder(kPlotFolder, "refused_file_number_300.plt"));
    run.rt.run_for(1500);
    EXPECT_EQ(run.queue.Text1.text(), "");

    run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
    run.plot_file("c.plt", marker(100, 50));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), std::vector<std::string>{"c.plt"});
    platform::files::remove_file(in_folder(kPlotFolder, "c.plt"));
    run.rt.run_for(1500);
    EXPECT_EQ(run.queue.Text1.text(), "c.plt: not in the folder any more, taken off the queue");
    run.event([&] { run.queue.set_window_state(platform::WindowState::Minimized); });
    run.plot_file("d.plt", marker(100, 50));
    ASSERT_TRUE(plotted(run, 2));
    EXPECT_EQ(run.queue.Text1.text(), "");
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"good", "d"}));
}

// Several files refused at one look are named in one box.
TEST(WatchedFolder, FilesRefusedTogetherAreNamedInOneBox) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("empty1.plt", "");
    run.plot_file("empty2.plt", "");
    run.plot_file("good.plt", marker(100, 50));
    run.rt.host.expect_message("File C:\\marlo_plot_files\\empty1.plt is empty\rFile C:\\marlo_plot_files\\empty2.plt is empty");
    run.rt.run_for(30000);
    EXPECT_EQ(run.announced(), std::vector<std::string>{"good"});
    EXPECT_EQ(run.rt.host.messages().size(), 1u);
}

// A name near the file system's limit of 255 bytes is plotted, copied and deleted like any other:
// the temporary names beside it stay within the limit.
TEST(WatchedFolder, ANameNearTheFileSystemsLimitIsPlottedCopiedAndDeleted) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    const std::string name = std::string(246, 'n') + ".plt";
    run.plot_file(name, marker(100, 50));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(3000);
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, name)), marker(100, 50));
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, name)));
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// The last-plotted folder cannot be pruned (a share the program may not change there): that is
// said once, not before every plot.
TEST(WatchedFolder, AFailedPruneIsSaidOnce) {
    PlotRun run(1, unattended);
    run.old_copies(20, 1000000);
    const std::filesystem::path kept = run.rt.host_path(kLastPlotted);
    platform::files::testing::ScopedHook refused(platform::files::testing::refuse_remove,
                                                 [kept](const std::filesystem::path& f) { return f.parent_path() == kept; });
    watch_minimized(run);
    run.rt.host.expect_message("Could not remove an old file from C:\\marlo_config\\marlo_user_files: Path/File access error");
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) {
        run.plot_file(name, marker(100, 50));
        run.rt.run_for(15000);
    }
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(run.rt.host.messages().size(), 1u);
}

// The CAD saves a marker anew just as its plotted version is deleted: the new save is never taken
// with the old one. It stays, and the watch plots it in its turn.
TEST(WatchedFolder, ASaveLandingAsTheSourceIsDeletedStays) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
        const std::string new_save = marker(300, 70);
        bool saved = false;
        platform::files::testing::ScopedHook saving(platform::files::testing::refuse_remove,
                                                    [&](const std::filesystem::path& f) {
            if (!saved && f.parent_path() == folder && f.filename().string().rfind("a.plt", 0) == 0) {
                saved = true;
                std::ofstream(folder / "a.plt", std::ios::binary | std::ios::trunc) << new_save;
            }
            return false;
        });
        watch_minimized(run);
        run.plot_file("a.plt", marker(100, 50));
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(5000);
        EXPECT_TRUE(saved);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "a"}));
        EXPECT_NE(run.streams()[1].find(plot_only ? "PD12000,0" : "PD12000,2800;"), std::string::npos) << "the new save";
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), new_save);
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt"))) << "the new save went out whole";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The operator deletes a file while it plots: nothing was lost, so nothing is said, and the queue
// goes on.
TEST(WatchedFolder, AFileDeletedWhileItPlotsIsNoFailure) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        watch_minimized(run);
        run.plot_file("a.plt", long_marker());
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
        platform::files::remove_file(in_folder(kPlotFolder, "a.plt"));
        run.plot_file("b.plt", marker(200, 60));
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(3000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// Only the program's own temporary names (the file's name, ".tmp~", its process and a count) are
// passed over by the watch: a name of the operator's that merely holds ".tmp~" is plotted.
TEST(WatchedFolder, OnlyTheProgramsOwnTemporaryNamesAreHidden) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("user.tmp~draft.plt", marker(100, 50));
    run.plot_file("x.plt.tmp~123_4", marker(200, 60));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.announced(), std::vector<std::string>{"user"});
    EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "user.tmp~draft.plt")));
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "x.plt.tmp~123_4")));
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// A file another program still has open for writing waits, and the status line says which and
// why until it is closed; then it is plotted, and the line says so no more.
TEST(WatchedFolder, AFileHeldOpenForWritingIsSaidOnTheStatusLine) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    const std::string waits = "Waiting for marker.plt: another program still has it open for writing";
    auto writer = std::make_unique<std::ofstream>(run.rt.host_path(in_folder(kPlotFolder, "marker.plt")), std::ios::binary);
    *writer << marker(100, 50) << std::flush;
    run.rt.run_for(kSettle + 5000);
    EXPECT_TRUE(run.announced().empty());
    EXPECT_EQ(run.queue.Text1.text(), waits);
    EXPECT_TRUE(run.queue.Text1.visible());
    writer.reset();
    ASSERT_TRUE(plotted(run, 1));
    EXPECT_EQ(run.queue.Text1.text().find(waits), std::string::npos);
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// A plot head followed by holes up to past the plot stream's bound of 128 MB (a sparse file: it
// costs the disk nothing) is refused with one message in both windows: it is not read, not plotted
// and not copied into the last-plotted folder; the good file beside it goes on.
TEST(WatchedFolder, ASourceLargerThanTheBoundIsRefusedOnceAndNotCopied) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        watch_minimized(run);
        const std::filesystem::path big = run.rt.host_path(kPlotFolder) / "big.plt";
        std::ofstream(big, std::ios::binary) << marker(100, 50);
        std::filesystem::resize_file(big, 130000000);
        run.plot_file("good.plt", marker(200, 60));
        run.rt.host.expect_message("File C:\\marlo_plot_files\\big.plt is larger than 128 MB and cannot be plotted");
        run.rt.run_for(30000);
        EXPECT_EQ(run.announced(), std::vector<std::string>{"good"});
        EXPECT_EQ(std::filesystem::file_size(big), 130000000u);
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "big.plt")));
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.rt.host.messages().size(), 1u);
    }
}

// Many files dropped together go out in one run: the last-plotted folder is kept to its newest
// files at each copy, not only when a run starts, so a long run never lists a pile of copies. The
// copy just made stays even when every copy was made in the same second.
TEST(WatchedFolder, ALongRunKeepsTheLastPlottedFolderToItsNewestFiles) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        watch_minimized(run);
        for (char c = 'a'; c <= 'y'; ++c) run.plot_file(std::string(1, c) + ".plt", marker(100, 50));
        ASSERT_TRUE(run.rt.run_until([&] { return queued(run).empty() && !run.exists(in_folder(kPlotFolder, "y.plt")); }));
        run.rt.run_for(3000);
        EXPECT_EQ(run.announced().size(), 25u);
        size_t copies = 0;
        for (const auto& f : std::filesystem::directory_iterator(run.rt.host_path(kLastPlotted)))
            copies += f.path().extension() == ".plt" ? 1 : 0;
        EXPECT_EQ(copies, 19u);
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "y.plt"))) << "the newest copy";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// A CAD writing over a network share pauses between pieces, and may keep the file open between
// them: the watch takes the file only once it has been quiet long enough and no process on this
// machine still has it open for writing. It is plotted once, whole.
TEST(WatchedFolder, AWriterThatPausesIsWaitedFor) {
    struct Case {
        const char* name;
        int64_t pause_ms;
        bool held_open;
    };
    const Case cases[] = {
        {"pauses of 2.5 s", 2500, false},
        {"pauses of 8 s", 8000, false},
        {"open between pieces 20 s apart", 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        watch_minimized(run);
        std::string whole = "IN;SP1;PU0,0;\r\n";
        for (int i = 1; i <= 1500; ++i) whole += "PD" + std::to_string(i * 4) + "," + std::to_string(i % 50 * 40) + ";\r\n";
        whole += "PU0,0;SP0;\r\n";
        const std::filesystem::path path = run.rt.host_path(in_folder(kPlotFolder, "marker.plt"));
        auto writer = std::make_unique<std::ofstream>(path, std::ios::binary);
        const size_t piece = whole.size() / 4 + 1;
        for (size_t at = 0; at < whole.size(); at += piece) {
            *writer << whole.substr(at, piece) << std::flush;
            if (!c.held_open) writer.reset(new std::ofstream(path, std::ios::binary | std::ios::app));
            run.rt.run_for(c.pause_ms);
        }
        writer.reset();
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(30000);
        ASSERT_EQ(run.announced(), std::vector<std::string>{"marker"});
        EXPECT_TRUE(run.rt.read_file(in_folder(kLastPlotted, "marker.plt")) == whole) << "copied whole";
        EXPECT_NE(run.streams()[0].find("PD6000,0"), std::string::npos) << "the last stroke went out";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

}  // namespace
}  // namespace plot_run_test
