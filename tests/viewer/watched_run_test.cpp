// Where the held entries, the files kept in the folder and the queue the runs follow meet, over a
// watched run left to itself: a held entry stays held over a restart, a file plotted whole is
// plotted once whatever keeps it in the folder, and nothing a writer does stops the queue or is
// lost. Each case runs the real folder watch on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/form1.h"
#include "core/link.h"
#include "platform/clock.h"
#include "viewer/form18.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

using Entries = std::vector<std::string>;

// The ways a program stops: a power cut, with nothing written on the way out, or "Exit All".
struct Stop {
    const char* name;
    std::function<void(PlotRun&)> stop;
};
const Stop kStops[] = {
    {"a power cut", [](PlotRun&) {}},
    {"Exit All",
     [](PlotRun& run) {
         run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
         run.event([&] { run.queue.Command13.click(); });
     }},
};

// A plot the line stopped is held for the operator; the program stops and starts again. The entry
// is still held: at the head of the queue, marked, its note on the status line; the runs the watch
// starts pass over it, without a "Paused" box; the operator may take it off.
TEST(WatchedRun, AHeldEntryIsStillHeldAfterARestart) {
    for (bool plot_only : {false, true}) {
        for (const Stop& stop : kStops) {
            SCOPED_TRACE(std::string(plot_only ? "plot-only, " : "Vizor, ") + stop.name);
            KeptDrive drive;
            {
                PlotRun run(1, unattended);
                held_after_the_line_failed(run, plot_only);
                stop.stop(run);
                drive.take(run.rt);
            }
            PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
            forms::get<Form1>().tamra = plot_only ? 1 : 0;
            int pauses = 0;
            bool nobody_at_the_window = true;
            count_pauses(run, pauses, nobody_at_the_window);
            watch_minimized(run);
            EXPECT_EQ(queued(run), Entries{"<P>a.plt"});
            EXPECT_NE(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos) << run.queue.Text1.text();
            EXPECT_TRUE(run.queue.Text1.visible());
            run.plot_file("b.plt", marker(200, 60));
            ASSERT_TRUE(plotted(run, 1));
            run.rt.run_for(kSettle);
            EXPECT_EQ(run.announced(), Entries{"b"}) << "a was not cut again by itself";
            EXPECT_EQ(queued(run), Entries{"<P>a.plt"});
            EXPECT_NE(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos) << run.queue.Text1.text();
            EXPECT_EQ(pauses, 0);
            nobody_at_the_window = false;

            run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
            run.choose(0, "Cut");
            EXPECT_TRUE(queued(run).empty());
            EXPECT_EQ(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos);
            EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "a.plt")));
            EXPECT_TRUE(run.rt.host.messages().empty());
        }
    }
}

// The held list lies on disk where anything may have touched it: only whole lines of an entry and
// its note are read, and whatever text the program writes there is read back as it was.
TEST(WatchedRun, TheHeldListReadsOnlyWholeLines) {
    using Held = std::vector<viewer::HeldEntry>;
    const struct {
        std::string text;
        Held held;
    } cases[] = {
        {"<P>a.plt\ta note\r\n<P>b c.plt\tanother", {{"<P>a.plt", "a note"}, {"<P>b c.plt", "another"}}},
        {"<P>a%25%09%0D%0A.plt\t%25 50%25", {{"<P>a%\t\r\n.plt", "% 50%"}}},
        {"no tab\r\n\tno entry\r\n<P>a\tb\tc\r\n<P>x%zz.plt\tbad escape\n<P>y.plt\t%2\n\x01\x03\xff", {}},
        {"<P>a.plt\t\n\n\r\n<P>a.plt\tagain\n", {{"<P>a.plt", ""}, {"<P>a.plt", "again"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(viewer::parse_held_list(c.text), c.held) << c.text;
    const viewer::HeldEntry odd{"<P>\"<P>a\tb%.plt\"", "C:\\marlo_plot_files\\a\r\nb.plt changed while it was plotted: it is kept"};
    EXPECT_EQ(viewer::parse_held_list(viewer::held_list_line(odd)), Held{odd});
}

// A held list spoilt on disk (cut short, garbled, naming files elsewhere or files that are gone, or
// far too large) holds nothing and loses nothing: the queue starts with what it can read, and the
// watch plots what is dropped.
TEST(WatchedRun, ASpoiltHeldListNeitherStopsNorLosesTheQueue) {
    const std::string list = "C:\\marlo_config\\held_entries.lst";
    const struct {
        const char* name;
        std::string text;
        Entries queued;
    } cases[] = {
        {"garbled", "\x01\x02\xff\t\t%\r\n<P>a.plt\t%zz\r\n", {}},
        {"cut short", "<P>a.plt\ta note\r\n<P>b.pl", {"<P>a.plt"}},
        {"files elsewhere and gone",
         "<P>..\\marlo\\x.plt\tx\r\n<P>..\tup\r\n<P>../c/x.plt\ty\r\n<P>gone.plt\tgone\r\n<P>sub\ta folder\r\n"
         "<P>a.plt\ta note\r\n",
         {"<P>a.plt"}},
        {"far too large", "<P>a.plt\ta note\r\n" + std::string(2 << 20, 'x'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended, {}, [&](TestRuntime& rt) {
            rt.write_file(list, c.text);
            rt.write_file(in_folder(kPlotFolder, "a.plt"), marker(100, 50));
            rt.write_file("C:\\marlo\\x.plt", marker(100, 50));
            platform::files::make_folders(in_folder(kPlotFolder, "sub"));
        });
        watch_minimized(run);
        EXPECT_EQ(queued(run), c.queued);
        run.plot_file("b.plt", marker(200, 60));
        ASSERT_TRUE(plotted(run, c.queued.empty() ? 2 : 1));
        run.rt.run_for(5000);
        EXPECT_EQ(run.announced(), (c.queued.empty() ? Entries{"a", "b"} : Entries{"b"}));
        EXPECT_EQ(queued(run), c.queued);
        EXPECT_TRUE(run.exists("C:\\marlo\\x.plt"));
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// Two files whose names differ only in letter case, both held when the program last ran, are both
// held again, each with its own note; the watch passes over both.
TEST(WatchedRun, HeldEntriesOfTwoNamesThatDifferOnlyInLetterCaseAreEachHeld) {
    PlotRun run(1, unattended, {}, [](TestRuntime& rt) {
        rt.write_file("C:\\marlo_config\\held_entries.lst",
                      "<P>cut.plt\tcut.plt did not go out whole\r\n<P>Cut.plt\tCut.plt did not go out whole\r\n");
        std::ofstream(rt.host_path(kPlotFolder) / "cut.plt", std::ios::binary) << marker(100, 50);
        std::ofstream(rt.host_path(kPlotFolder) / "Cut.plt", std::ios::binary) << marker(200, 60);
    });
    watch_minimized(run);
    EXPECT_EQ(queued(run), (Entries{"<P>Cut.plt", "<P>cut.plt"}));
    for (const char* note : {"cut.plt did not go out whole", "Cut.plt did not go out whole"})
        EXPECT_NE(run.queue.Text1.text().find(note), std::string::npos) << run.queue.Text1.text();
    run.plot_file("b.plt", marker(300, 70));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.announced(), Entries{"b"});
    EXPECT_EQ(queued(run), (Entries{"<P>Cut.plt", "<P>cut.plt"}));
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// With the watch on, the operator shows the queue and plots "All Files in Queue" from the Vizor: a
// run that leaves its entries in the queue. A file plotted whole that stays in the folder (a writer
// holds it open, or its copy failed) leaves the queue all the same: the next run the watch starts
// does not plot it again. A new save of it is a new drop, plotted once.
TEST(WatchedRun, AFileKeptInTheFolderAfterItsWholePlotLeavesTheQueue) {
    struct Case {
        const char* name;
        bool held_open;
    };
    const Case cases[] = {{"held open for writing", true}, {"its copy failed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        run.event([&] { run.queue.show(); });
        run.plot_file("b.plt", long_marker());
        run.plot_file("c.plt", marker(300, 70));
        run.rt.run_for(kSettle);
        ASSERT_EQ(queued(run), (Entries{"b.plt", "c.plt"}));
        if (!c.held_open) {
            run.rt.write_file(kLastPlotted, "a file where the folder belongs");
            run.rt.host.expect_message(kept_in_folder("b.plt", copy_failed("b.plt")));
            run.rt.host.expect_message(kept_in_folder("c.plt", copy_failed("c.plt")));
        }
        run.event([&] { run.queue.Command2.click(); });  // "Show File's"
        run.event([&] { run.viewer.Command6.click(); });  // "Plot"
        run.event([&] { forms::get<Form18>().Command3.click(); });  // "All Files in Queue"
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
        std::unique_ptr<OpenForWriting> cad;
        if (c.held_open) cad = std::make_unique<OpenForWriting>(run.rt.host_path(in_folder(kPlotFolder, "b.plt")));
        ASSERT_TRUE(plotted(run, 2));
        EXPECT_TRUE(queued(run).empty()) << "both plotted whole";
        run.event([&] { run.queue.show(); });
        run.event([&] { run.queue.Command5.click(); });  // "Plot Later/Minimize"
        run.rt.run_for(kSettle * 2);
        EXPECT_EQ(run.announced(), (Entries{"b", "c"})) << "nothing plotted twice";
        if (c.held_open) {
            cad->save(marker(250, 65));
            ASSERT_TRUE(plotted(run, 3));
            run.rt.run_for(3000);
            EXPECT_EQ(run.announced(), (Entries{"b", "c", "b"})) << "the new save, once";
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "b.plt")), marker(250, 65));
            EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "b.plt")));
        }
        EXPECT_EQ(run.rt.host.pending_answers(), 0u);
    }
}

// "Abort All" with the watch on takes what was dropped out of the folder, the files held for the
// operator with the rest (the one it stopped among them): their notes go with their entries, also
// from the list kept for a restart.
TEST(WatchedRun, AbortAllTakesTheNotesOfTheHeldEntriesItTakesOff) {
    KeptDrive drive;
    {
        PlotRun run(1, unattended);
        held_after_the_line_failed(run, false);
        run.plot_file("b.plt", long_marker());
        ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 2; }));
        const size_t b_from = run.device->received().size();
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > b_from + 2000; }));
        run.plot_file("c.plt", marker(300, 70));
        run.rt.run_for(kSettle);
        ASSERT_EQ(queued(run), (Entries{"<P>a.plt", "c.plt"}));
        run.event([&] { run.queue.Command1.click(); });  // "Abort All"
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.queue.Text1.text().find("did not go out whole"), std::string::npos) << run.queue.Text1.text();
        for (const char* name : {"a.plt", "b.plt", "c.plt"}) EXPECT_TRUE(run.exists(in_folder(kLastPlotted, name))) << name;
        drive.take(run.rt);
    }
    PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
    watch_minimized(run);
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.queue.Text1.text(), "");
}

// With the watch on, a plot the line stops in a run the operator started from the Vizor (which
// leaves its entries in the queue) is held as any other: the runs the watch starts later pass over
// it instead of cutting it again by themselves.
TEST(WatchedRun, APlotTheLineStopsInARunFromTheVizorIsHeldToo) {
    PlotRun run(1, unattended);
    int pauses = 0;
    bool nobody_at_the_window = false;
    count_pauses(run, pauses, nobody_at_the_window);
    run.event([&] { run.queue.show(); });
    run.plot_file("a.plt", long_marker());
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), Entries{"a.plt"});
    run.event([&] { run.queue.Command2.click(); });  // "Show File's"
    run.event([&] { run.viewer.Command6.click(); });  // "Plot"
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    line_fails_for_a_moment(run);
    ASSERT_TRUE(run.run_to_end());
    EXPECT_EQ(queued(run), Entries{"<P>a.plt"});
    EXPECT_NE(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos) << run.queue.Text1.text();

    nobody_at_the_window = true;
    run.event([&] { run.queue.show(); });
    run.event([&] { run.queue.Command5.click(); });  // "Plot Later/Minimize"
    run.plot_file("b.plt", marker(200, 60));
    ASSERT_TRUE(plotted(run, 2));
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.announced(), (Entries{"a", "b"}));
    EXPECT_EQ(queued(run), Entries{"<P>a.plt"});
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(run.rt.host.pending_answers(), 0u);
}

// The operator empties the queue after a plot the line stopped ("Remove all", "Refresh View"): the
// held entry goes with the rest, its note with it, and a restart brings nothing back.
TEST(WatchedRun, AQueueTheOperatorEmptiesHoldsNothingOverARestart) {
    const std::pair<const char*, std::function<void(Form8&)>> empties[] = {
        {"Remove all", [](Form8& q) { q.Command9.click(); }},
        {"Refresh View", [](Form8& q) { q.Command4.click(); }},
    };
    for (const auto& [name, empty] : empties) {
        SCOPED_TRACE(name);
        KeptDrive drive;
        {
            PlotRun run;
            sending_queued_marker(run);
            line_fails_for_a_moment(run);
            ASSERT_TRUE(run.run_to_end());
            ASSERT_EQ(queued(run), Entries{"<P>a.plt"});
            run.event([&] { empty(run.queue); });
            EXPECT_TRUE(queued(run).empty());
            EXPECT_EQ(run.queue.Text1.text().find(kLineStoppedNote), std::string::npos) << run.queue.Text1.text();
            drive.take(run.rt);
        }
        PlotRun run(1, {}, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
        run.event([&] { run.queue.show(); });
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.queue.Text1.text(), "");
    }
}

// A file held when the program last ran waits while the watch plots a new drop, and the operator
// pauses the plotter at its panel: the status line says the plotter takes nothing, beside the held
// note; once the plotter goes on, the note of the pause goes and the held note stays.
TEST(WatchedRun, ThePauseAtThePlottersPanelIsSaidBesideTheHeldNotesAndGoes) {
    const std::string held_note = "h.plt did not go out whole: it waits in the queue for you";
    const char* const pause_note = "Plotter has taken nothing for 30 seconds: paused at its panel, or out of paper?";
    PlotRun run(
        1, unattended,
        [](emulator::Profile& p) {
            p.buffer_size = 1024;
            p.high_water = 768;
            p.low_water = 256;
        },
        [&](TestRuntime& rt) {
            rt.write_file("C:\\marlo_config\\held_entries.lst", "<P>h.plt\t" + held_note + "\r\n");
            rt.write_file(in_folder(kPlotFolder, "h.plt"), marker(100, 50));
        });
    run.line->paced = true;
    watch_minimized(run);
    run.plot_file("drop.plt", long_marker());
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }, 60000));
    run.event([&] { run.device->panel_pause(true, run.rt.clock.now_ms()); });
    ASSERT_TRUE(run.rt.run_until([] { return link().xoff_held == 1; }, 10000));
    run.rt.run_for(35000);
    EXPECT_NE(run.queue.Text1.text().find(pause_note), std::string::npos) << run.queue.Text1.text();
    EXPECT_NE(run.queue.Text1.text().find(held_note), std::string::npos) << run.queue.Text1.text();

    run.event([&] { run.device->panel_pause(false, run.rt.clock.now_ms()); });
    ASSERT_TRUE(run.rt.run_until([] { return link().xoff_held == 0; }, 10000));
    run.rt.run_for(3000);
    EXPECT_EQ(run.queue.Text1.text().find(pause_note), std::string::npos) << run.queue.Text1.text();
    EXPECT_NE(run.queue.Text1.text().find(held_note), std::string::npos) << run.queue.Text1.text();
    ASSERT_TRUE(plotted(run, 1));
    EXPECT_EQ(queued(run), Entries{"<P>h.plt"});
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// A file waits in the queue behind a long plot, and its writer starts to save it anew: when its turn
// comes, the half-written version is not plotted. It leaves the queue, and the watch queues it again
// once the writer has finished and it has settled: the new version is plotted once, whole.
TEST(WatchedRun, AFileSavedAgainWhileItWaitsInTheQueueIsPlottedOnlyOnceSettled) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        const std::string a = sending_dropped_marker(run, plot_only);
        run.plot_file("b.plt", marker(200, 60));
        run.rt.run_for(kSettle);
        ASSERT_EQ(queued(run).back(), "b.plt");
        const std::string b_new = marker(250, 65);
        const size_t half = b_new.find("PD10000,0,10000,26") + 18;  // a number cut in two
        run.plot_file("b.plt", b_new.substr(0, half));
        ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 2 || !run.exists(a); }, 120000));
        run.rt.run_for(5000);
        run.plot_file("b.plt", b_new);
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(kSettle * 2);
        ASSERT_EQ(run.announced(), (Entries{"a", "b"}));
        EXPECT_NE(run.streams()[1].find(plot_only ? b_new : "PD10000,2600;"), std::string::npos) << "the new version, whole";
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "b.plt")), b_new);
        EXPECT_TRUE(queued(run).empty());
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// A held file saved anew by its writer is plotted as it stands when the operator plots it: the
// operator's word, not the watch's wait.
TEST(WatchedRun, TheOperatorPlotsAHeldFileAsItStandsNow) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        held_after_the_line_failed(run, plot_only);
        run.plot_file("a.plt", marker(250, 65));
        run.rt.run_for(kSettle);
        EXPECT_EQ(queued(run), Entries{"<P>a.plt"});
        run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
        run.when_paused(&Form70::Command1);
        run.event([&] { plot_only ? run.queue.Command2.click() : run.queue.Command3.click(); });
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(3000);
        EXPECT_NE(run.streams()[1].find(plot_only ? marker(250, 65) : "PD10000,2600;"), std::string::npos);
        EXPECT_TRUE(queued(run).empty());
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), marker(250, 65));
    }
}

// One watched folder left to the plot-only window over many ticks, with everything at once: a file
// the program may not delete, a long file cut short while it goes out, a file its writer holds open
// before it is queued, one whose writer opens it while it plots and saves it anew right after, and
// a power cut, after which a new drop comes and the operator plots the held file. Every good version
// of every file is plotted once and whole, no save is lost, and nothing stops the queue.
TEST(WatchedRun, EveryGoodFileIsPlottedOnceAndWholeWhateverTheWritersDo) {
    std::string long_plot = "PU0,0;";
    for (int i = 1; long_plot.size() < 2'300'000; ++i)
        long_plot += "PD" + std::to_string(i) + "," + std::to_string(i % 997) + ";";
    const std::string long_cut = long_plot.substr(0, 500'000);
    const std::string a1 = long_marker(), a2 = long_marker() + "PD1,1;PU0,0;\r\n";
    const std::string b = marker(200, 60), c = marker(300, 70), d = marker(100, 50);
    const std::string long_path = in_folder(kPlotFolder, "long.plt");
    const std::string long_note = long_path + " changed while it was plotted: it is kept";
    auto contains = [](const std::string& all, const std::string& part) { return all.find(part) != std::string::npos; };
    std::filesystem::path refused_folder;
    platform::files::testing::ScopedHook keeps_d(platform::files::testing::refuse_remove, [&](const std::filesystem::path& f) {
        return f.parent_path() == refused_folder && f.filename().string().rfind("d.plt.tmp~", 0) == 0;
    });
    KeptDrive drive;
    {
        PlotRun run(1, unattended);
        refused_folder = run.rt.host_path(kPlotFolder);
        PlotCount plots(*run.device);
        forms::get<Form1>().tamra = 1;
        int pauses = 0;
        const bool nobody_at_the_window = true;
        count_pauses(run, pauses, nobody_at_the_window);
        watch_minimized(run);
        run.rt.host.expect_message(kept_in_folder("d.plt", delete_failed("d.plt")));
        run.plot_file("d.plt", d);
        ASSERT_TRUE(plotted(run, 1));

        run.plot_file("long.plt", long_plot);
        ASSERT_TRUE(run.rt.run_until([&] { return plots() == 2; }));
        const size_t long_from = run.device->received().size();
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > long_from + 1000; }));
        run.plot_file("a.plt", a1);
        run.plot_file("b.plt", "");
        OpenForWriting cad_b(run.rt.host_path(in_folder(kPlotFolder, "b.plt")));
        std::filesystem::resize_file(run.rt.host_path(long_path), long_cut.size());  // the CAD saves a shorter one
        ASSERT_TRUE(run.rt.run_until([&] { return plots() == 3; }, 4'000'000)) << "a waits behind long";
        EXPECT_EQ(queued(run), (Entries{"<P>long.plt", "a.plt"}));
        EXPECT_NE(run.queue.Text1.text().find(long_note), std::string::npos) << run.queue.Text1.text();

        OpenForWriting cad_a(run.rt.host_path(in_folder(kPlotFolder, "a.plt")));
        cad_b.save(b);
        // a has gone out once b follows it, or nothing does.
        ASSERT_TRUE(run.rt.run_until([&] { return plots() == 4 || !viewer::plot_run_busy(); }));
        run.rt.run_for(30);
        cad_a.save(a2);
        ASSERT_TRUE(run.rt.run_until([&] { return plots() == 5 && !viewer::plot_run_busy(); }, 120000));
        run.rt.run_for(kSettle * 2);
        std::vector<std::string> sent = run.announced();
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, (Entries{"a", "a", "b", "d", "long"}));
        const std::string& received = run.device->received();
        for (const std::string* whole : {&d, &a1, &a2, &b}) EXPECT_TRUE(contains(received, *whole)) << whole->substr(0, 40);
        EXPECT_FALSE(contains(received, long_plot.substr(1 << 20, 100))) << "what follows its first piece";
        EXPECT_EQ(queued(run), (Entries{"<P>long.plt"}));
        EXPECT_EQ(pauses, 0);
        EXPECT_EQ(run.rt.host.pending_answers(), 0u);
        drive.take(run.rt);  // a power cut
    }
    PlotRun run(1, unattended, {}, [&](TestRuntime& rt) {
        drive.put_back(rt);
        refused_folder = rt.host_path(kPlotFolder);
    });
    forms::get<Form1>().tamra = 1;
    int pauses = 0;
    bool nobody_at_the_window = true;
    count_pauses(run, pauses, nobody_at_the_window);
    PlotCount plots(*run.device);
    watch_minimized(run);
    EXPECT_EQ(queued(run), (Entries{"<P>long.plt"}));
    EXPECT_NE(run.queue.Text1.text().find(long_note), std::string::npos) << run.queue.Text1.text();
    run.plot_file("c.plt", c);
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle * 2);
    EXPECT_EQ(run.announced(), Entries{"c"}) << "neither the held file nor the kept one again";
    EXPECT_EQ(pauses, 0);

    nobody_at_the_window = false;
    run.event([&] { run.queue.set_window_state(platform::WindowState::Normal); });
    std::string said;
    run.when_paused(&Form70::Command1, [&] { said = forms::get<Form70>().Label1.caption(); });
    run.event([&] { run.queue.Command2.click(); });  // "Show File's"
    ASSERT_TRUE(run.rt.run_until([&] { return plots() == 2 && !viewer::plot_run_busy(); }, 1'000'000));
    run.rt.run_for(3000);
    EXPECT_EQ(said, "Marker long.plt Waiting\r" + long_note);
    EXPECT_EQ(run.announced(), (Entries{"c", "long"}));
    EXPECT_TRUE(contains(run.device->received(), c));
    EXPECT_TRUE(contains(run.device->received(), long_cut));
    EXPECT_TRUE(queued(run).empty());
    EXPECT_EQ(run.queue.Text1.text().find(long_note), std::string::npos);
    EXPECT_EQ(run.rt.host.pending_answers(), 0u);
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"a.plt", a2}, {"b.plt", b}, {"c.plt", c}, {"long.plt", long_cut}})
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, name)), bytes) << name;
    std::vector<std::string> left;
    for (const auto& f : std::filesystem::directory_iterator(run.rt.host_path(kPlotFolder))) left.push_back(f.path().filename());
    EXPECT_EQ(left, Entries{"d.plt"}) << "only the file the program may not delete";
}

}  // namespace
}  // namespace plot_run_test
