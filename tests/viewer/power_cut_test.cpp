// A program stopped at a bad moment (a power cut, a kill) and started again on the same disk and the
// same plotter: a plot it stopped in comes back held and named, and its plotter is cleared before
// anything else reaches it; a file whose last byte had gone out is never plotted again. Each case
// runs the real folder watch on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/form1.h"
#include "core/sender.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "viewer/job_in_flight.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

using Entries = std::vector<std::string>;

// The program started again on the drive the last run left, its plotter the one the last run
// plotted on, holding whatever the last run left it. The clock goes on from the stop, and the
// restart takes a minute: the plotter has drawn what its buffer held meanwhile.
struct Restart {
    static constexpr int64_t kRestartMs = 60000;
    KeptDrive drive;
    std::shared_ptr<emulator::Device> plotter;
    size_t cut_at = 0;  // what the plotter had taken when the program stopped
    int64_t cut_ms = 0;

    void cut(PlotRun& run) {
        plotter = run.device;
        cut_at = plotter->received().size();
        cut_ms = platform::now_ms();
        drive.take(run.rt);
    }
    // The queue window opened and minimized to watch its folder, unless the operator first does
    // something else.
    std::unique_ptr<PlotRun> start(bool plot_only, bool watching = true) {
        auto run = std::make_unique<PlotRun>(1, unattended, nullptr, [&](TestRuntime& rt) {
            drive.put_back(rt);
            platform::rt().clock().sleep_ms(cut_ms + kRestartMs);
        });
        emulator::connect(1, plotter, run->line);
        run->device = plotter;
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        if (watching) watch_minimized(*run);
        return run;
    }
    std::string after_the_cut() const { return plotter->received().substr(cut_at); }
};

// Every point the plotter moved to is one its files hold: no command made of bytes from both sides
// of the cut.
void moved_only_to(const emulator::Device& plotter, const std::set<std::pair<long, long>>& points) {
    for (const auto& move : moves_of(plotter))
        ASSERT_TRUE(points.count(move)) << "a move to " << move.first << "," << move.second << ", which no file holds";
}

const char* const kStoppedNote = "a.plt did not go out whole: the program stopped while it was plotted, after";

// The plotter has taken part of a command of a.plt when the program stops. After the restart the
// plotter's buffer is cleared before anything else goes to it, so that nothing completes that
// command; a.plt waits held at the head of the queue, named with how far it went, and is not
// plotted again by itself; a file dropped after the restart is plotted. The operator takes a.plt
// off the queue: a second restart brings nothing back.
TEST(PowerCut, APlotCutOffComesBackHeldAndItsPlotterIsClearedFirst) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        Restart restart;
        {
            PlotRun run(1, unattended);
            sending_dropped_marker(run, plot_only);
            ASSERT_TRUE(run.rt.run_until([&] { return std::isdigit(static_cast<unsigned char>(run.device->received().back())); }));
            restart.cut(run);
        }
        std::set<std::pair<long, long>> points = points_of(long_marker() + marker(200, 60));
        points.insert({0, 0});
        {
            std::unique_ptr<PlotRun> run = restart.start(plot_only);
            EXPECT_EQ(queued(*run), Entries{"<P>a.plt"});
            const std::string status = run->queue.Text1.text();
            EXPECT_NE(status.find(kStoppedNote), std::string::npos) << status;
            EXPECT_NE(status.find("% had gone out, and more of it may have been cut; it waits in the queue for you"),
                      std::string::npos)
                << status;
            run->plot_file("b.plt", marker(200, 60));
            ASSERT_TRUE(plotted(*run, 2));
            run->rt.run_for(kSettle);
            EXPECT_EQ(restart.after_the_cut().substr(0, 3), kEsc + ".K") << "the first bytes after the restart";
            EXPECT_EQ(run->announced(), (Entries{"a", "b"}));
            moved_only_to(*restart.plotter, points);
            EXPECT_EQ(queued(*run), Entries{"<P>a.plt"});
            EXPECT_TRUE(run->exists(in_folder(kPlotFolder, "a.plt")));
            run->event([&] { run->queue.set_window_state(platform::WindowState::Normal); });
            run->choose(0, "Cut");
            EXPECT_TRUE(run->rt.host.messages().empty());
            restart.cut(*run);
        }
        std::unique_ptr<PlotRun> run = restart.start(plot_only);
        EXPECT_TRUE(queued(*run).empty());
        EXPECT_EQ(run->queue.Text1.text().find(kStoppedNote), std::string::npos);
    }
}

// After the restart the operator first plots a demo from the main window, before the queue window
// opens: that plot clears the plotter first, and a.plt, cut off before the restart, is still known
// when the queue window opens after a second stop.
TEST(PowerCut, APlotCutOffIsStillKnownAfterAPlotMadeBeforeTheQueueWindowOpens) {
    Restart restart;
    {
        PlotRun run(1, unattended);
        sending_dropped_marker(run, false);
        restart.cut(run);
    }
    {
        std::unique_ptr<PlotRun> run = restart.start(false, false);
        run->event([] { forms::get<Form1>().small_plot.click(); });
        ASSERT_TRUE(run->rt.run_until([] { return forms::get<Form1>().now_sending == 0; }));
        EXPECT_EQ(restart.after_the_cut().substr(0, 3), kEsc + ".K");
        EXPECT_EQ(run->announced().back(), "kemto");
        restart.cut(*run);
    }
    std::unique_ptr<PlotRun> run = restart.start(false);
    EXPECT_EQ(queued(*run), Entries{"<P>a.plt"});
    EXPECT_NE(run->queue.Text1.text().find(kStoppedNote), std::string::npos) << run->queue.Text1.text();
}

// The program stops the moment the last byte of a.plt has gone to the line, before its file has
// left the folder. After the restart a.plt is handled as a plotted file: it leaves the folder, its
// copy in the last-plotted folder, and is not plotted again; the plotter, still drawing the end of
// a.plt from its buffer, is not cleared.
TEST(PowerCut, AFileWhoseLastByteHadGoneOutIsNotPlottedAgain) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        Restart restart;
        {
            PlotRun run(1, unattended);
            const auto whole = send_hooks().plot_sent_whole;
            bool cut = false;
            send_hooks().plot_sent_whole = [&] {
                whole();
                if (!std::exchange(cut, true)) restart.cut(run);
            };
            sending_dropped_marker(run, plot_only);
            ASSERT_TRUE(run.rt.run_until([&] { return cut; }));
        }
        std::unique_ptr<PlotRun> run = restart.start(plot_only);
        EXPECT_FALSE(run->exists(in_folder(kPlotFolder, "a.plt")));
        EXPECT_EQ(run->rt.read_file(in_folder(kLastPlotted, "a.plt")), long_marker());
        run->plot_file("b.plt", marker(200, 60));
        ASSERT_TRUE(plotted(*run, 2));
        run->rt.run_for(kSettle);
        EXPECT_EQ(run->announced(), (Entries{"a", "b"}));
        EXPECT_EQ(restart.after_the_cut().find(kEsc + ".K"), std::string::npos);
        EXPECT_TRUE(queued(*run).empty());
        EXPECT_TRUE(run->rt.host.messages().empty());
    }
}

// The program stops while it deletes a file plotted whole, which it has set aside under a hidden
// name first; the record says the file went out whole. As the queue window loads, the file is put
// back under its name before what the last run left going out is settled, which takes it as the
// plotted file it is: it leaves the folder, its copy stays, and it is not plotted again.
TEST(PowerCut, AStopWhileAPlottedFileIsDeletedDoesNotPlotItAgain) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        Restart restart;
        {
            PlotRun run(1, unattended);
            forms::get<Form1>().tamra = plot_only ? 1 : 0;
            bool cut = false;
            platform::files::testing::ScopedHook deleting(platform::files::testing::refuse_remove, [&](const std::filesystem::path& f) {
                if (cut || !f.filename().string().starts_with("a.plt.tmp~aside")) return false;
                cut = true;
                restart.cut(run);
                return true;
            });
            watch_minimized(run);
            run.plot_file("a.plt", marker(200, 60));
            ASSERT_TRUE(run.rt.run_until([&] { return cut; }, 60000));
        }
        std::unique_ptr<PlotRun> run = restart.start(plot_only);
        run->plot_file("b.plt", marker(100, 50));
        ASSERT_TRUE(plotted(*run, 2));
        run->rt.run_for(kSettle);
        EXPECT_EQ(run->announced(), (Entries{"a", "b"}));
        EXPECT_FALSE(run->exists(in_folder(kPlotFolder, "a.plt")));
        EXPECT_TRUE(platform::files::list_set_aside(kPlotFolder).empty());
        EXPECT_EQ(run->rt.read_file(in_folder(kLastPlotted, "a.plt")), marker(200, 60));
        EXPECT_TRUE(queued(*run).empty());
        EXPECT_TRUE(run->rt.host.messages().empty());
    }
}

// The program stops twice: in a plot, then again after a restart that opened no port. After the
// next start the plotter is still cleared before anything else reaches it, and the plot cut off the
// first time still waits held.
TEST(PowerCut, ThePlotterIsClearedFirstAfterASecondStopBeforeAnyPortOpened) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        Restart restart;
        {
            PlotRun run(1, unattended);
            sending_dropped_marker(run, plot_only);
            restart.cut(run);
        }
        {
            std::unique_ptr<PlotRun> run = restart.start(plot_only);
            EXPECT_EQ(queued(*run), Entries{"<P>a.plt"});
            run->rt.run_for(kSettle);
            EXPECT_TRUE(restart.after_the_cut().empty()) << "no port opened";
            restart.cut(*run);
        }
        std::unique_ptr<PlotRun> run = restart.start(plot_only);
        EXPECT_EQ(queued(*run), Entries{"<P>a.plt"});
        EXPECT_NE(run->queue.Text1.text().find(kStoppedNote), std::string::npos) << run->queue.Text1.text();
        run->plot_file("b.plt", marker(200, 60));
        ASSERT_TRUE(plotted(*run, 2));
        EXPECT_EQ(restart.after_the_cut().substr(0, 3), kEsc + ".K") << "the first bytes after the second stop";
        EXPECT_EQ(run->announced(), (Entries{"a", "b"}));
    }
}

// The share of the plot stream going out that the plotter has taken: what it received after the
// file's announcing lines.
double share_taken(const emulator::Device& plotter) {
    const std::string& got = plotter.received();
    const size_t announced = got.find("\x03ML");
    const size_t stream = announced == std::string::npos ? announced : got.find(';', announced);
    if (stream == std::string::npos || sender().file_size <= 0) return 0;
    return static_cast<double>(got.size() - stream - 1) / sender().file_size;
}

// The figure of a held note: "after N% had gone out".
int figure_of(const std::string& note) {
    const size_t at = note.find("after");
    return at == std::string::npos ? -1 : std::atoi(note.c_str() + at + 5);
}

// The program stops when the plotter has taken a known share of a plot, of a long marker and of one
// that takes the line less than a second, and once the last byte has gone to the line before the
// record says so. The held note never says less than the plotter had taken (by more than its
// rounding), never that the plot went out whole, and says that more may have been cut; the plotting
// log holds it too.
TEST(PowerCut, TheHeldNoteNeverSaysLessThanThePlotterHadTaken) {
    struct Case {
        const char* name;
        std::string bytes;
        double share;  // of the stream taken when the program stops; 1: its last byte gone to the line
    };
    const Case cases[] = {
        {"a long marker, its first bytes", long_marker(), 0.03},
        {"a long marker, two fifths", long_marker(), 0.40},
        {"a long marker, near its end", long_marker(), 0.87},
        {"under a second of line time, half", big_marker(600), 0.5},
        {"under a second of line time, near its end", big_marker(600), 0.87},
        {"its last byte gone to the line", big_marker(600), 1},
    };
    for (bool plot_only : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plot_only ? "plot-only, " : "Vizor, ") + c.name);
            Restart restart;
            double taken = 0;
            {
                PlotRun run(1, unattended);
                forms::get<Form1>().tamra = plot_only ? 1 : 0;
                bool cut = false;
                const auto whole = send_hooks().plot_sent_whole;
                send_hooks().plot_sent_whole = [&] {
                    if (c.share >= 1 && !std::exchange(cut, true)) {
                        taken = share_taken(*run.device);
                        restart.cut(run);
                    }
                    whole();
                };
                watch_minimized(run);
                run.plot_file("a.plt", c.bytes);
                if (c.share < 1) {
                    ASSERT_TRUE(run.rt.run_until([&] { return share_taken(*run.device) >= c.share; }, 200000));
                    taken = share_taken(*run.device);
                    restart.cut(run);
                } else {
                    ASSERT_TRUE(run.rt.run_until([&] { return cut; }, 200000));
                }
            }
            std::unique_ptr<PlotRun> run = restart.start(plot_only);
            ASSERT_EQ(queued(*run), Entries{"<P>a.plt"});
            const std::string note = run->queue.held_note("a.plt");
            EXPECT_EQ(note.rfind(kStoppedNote, 0), 0u) << note;
            EXPECT_NE(note.find("% had gone out, and more of it may have been cut;"), std::string::npos) << note;
            EXPECT_GE(figure_of(note) + 1, taken * 100) << note;
            EXPECT_LE(figure_of(note), 99) << note;
            const std::vector<std::string> log = run->log_lines();
            EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.ends_with("    " + note); }))
                << "the note in the plotting log";
        }
    }
}

// A record a restart relies on cannot be written (the disk is full): the plot in flight from the
// start, the list of the files kept in the folder once a plotted file stays there, the list of the
// held entries once a plot is held. The operator is told once; the watch plots no new drop while it
// cannot be written, saying why on the status line, and plots it once the record can be written
// again.
TEST(PowerCut, ARecordThatCannotBeWrittenIsToldOnceAndTheWatchWaitsUntilItCan) {
    struct Case {
        const char* record;
        std::function<void(PlotRun&, bool)> make_it_written;  // the work that writes the record
    };
    const Case cases[] = {
        {"job_in_flight.lst", [](PlotRun&, bool) {}},
        {"kept_plotted.lst",
         [](PlotRun& run, bool) {
             platform::files::testing::ScopedHook kept(platform::files::testing::refuse_remove, [](const std::filesystem::path& f) {
                 return f.filename().string().starts_with("kept.plt");
             });
             run.plot_file("kept.plt", marker(100, 50));
             ASSERT_TRUE(plotted(run, 1));
             run.rt.run_for(kSettle);
         }},
        {"held_entries.lst",
         [](PlotRun& run, bool plot_only) {
             sending_dropped_marker(run, plot_only);
             line_fails_for_a_moment(run);
             run.rt.run_for(kSettle);
         }},
    };
    for (bool plot_only : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(plot_only ? "plot-only, " : "Vizor, ") + c.record);
            bool disk_full = true;
            platform::files::testing::ScopedHook full(platform::files::testing::before_rename, [&](const std::filesystem::path& temp) {
                if (disk_full && temp.filename().string().starts_with(c.record))
                    throw platform::RuntimeError(platform::kErrDiskFull, "Disk full");
            });
            PlotRun run(1, unattended);
            run.rt.host.allow_ok_messages(true);
            forms::get<Form1>().tamra = plot_only ? 1 : 0;
            watch_minimized(run);
            c.make_it_written(run, plot_only);
            const size_t before = run.announced().size();
            run.plot_file("b.plt", marker(200, 60));
            run.rt.run_for(kSettle + 30000);
            EXPECT_EQ(run.announced().size(), before) << "nothing plotted that the record could not keep";
            const std::string path = std::string("C:\\marlo_config\\") + c.record;
            EXPECT_EQ(run.queue.status_message().rfind("Waiting to plot: " + path + " cannot be written (Disk full)", 0), 0u)
                << run.queue.status_message();
            const std::string told = "The record " + path + " cannot be written: Disk full.";
            const std::vector<std::string> boxes = run.rt.host.messages();
            EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [&](const std::string& box) { return box.find(told) != std::string::npos; }), 1);
            const std::vector<std::string> log = run.log_lines();
            EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.find(told) != std::string::npos; }), 1);

            disk_full = false;
            ASSERT_TRUE(plotted(run, before + 1));
            EXPECT_EQ(run.announced().back(), "b");
            EXPECT_EQ(run.queue.status_message().find("Waiting to plot"), std::string::npos) << run.queue.status_message();
        }
    }
}

// The record lies on disk where anything may have touched it: only whole lines are read, and
// whatever the program writes there is read back as it was.
TEST(PowerCut, TheRecordOfThePlotInFlightReadsOnlyWholeLines) {
    using Jobs = std::vector<viewer::JobRecord>;
    using State = viewer::JobRecord::State;
    const viewer::JobRecord a{State::kSending, 1, 2000, 60000, {60000, 17}, "a.plt", "C:\\marlo_plot_files\\a.plt"};
    const viewer::JobRecord demo{State::kWhole, 3, 10, 10, {}, "", ""};
    const struct {
        std::string text;
        Jobs jobs;
    } cases[] = {
        {"sending\t1\t2000\t60000\t60000\t17\ta.plt\tC:\\marlo_plot_files\\a.plt\r\nwhole\t3\t10\t10\t-1\t0\t\t", {a, demo}},
        {"sending\t1\t2000\t60000\t60000\t17\ta.plt\r\nsent\t1\t2\t3\t4\t5\ta\tb\r\nwhole\tx\t1\t1\t1\t1\ta\tb\r\n"
         "held\t1\t1\t1\t1\t1\ta%zz\tb\r\nwhole\t1\t1\t1\t1\t1\ta\tb\tc\r\n\x01\xff",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer::parse_job_records(c.text), c.jobs) << c.text;
    const viewer::JobRecord odd{State::kHeld, 2, 5, 9, {9, -3}, "<P>\"a\tb%.plt\"", "C:\\marlo_plot_files\\a\tb%\r\n.plt"};
    EXPECT_EQ(viewer::parse_job_records(viewer::job_record_line(odd)), Jobs{odd});
}

}  // namespace
}  // namespace plot_run_test
