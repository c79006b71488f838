// What the watched folder's writers save is never lost and never plotted twice: every file leaves
// the folder only as it was seen and while nobody writes it, a new save that lands meanwhile stays,
// a file plotted whole and kept is remembered over a restart, and a file cut short while it goes out
// ends its plot. Each case runs the real folder watch on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/form1.h"
#include "platform/clock.h"
#include "support/other_users.h"
#include "viewer/kept_files.h"
#include "viewer/set_aside_files.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

// The CAD opens the marker while it is plotted and writes its new version through that descriptor
// 30 ms after the plotted one has left the folder: the new version is a new drop, plotted once.
TEST(KeptSaves, ASaveMadeThroughADescriptorOpenedDuringThePlotIsPlottedOnce) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        const std::string a = sending_dropped_marker(run, plot_only);
        OpenForWriting cad(run.rt.host_path(a));
        ASSERT_TRUE(run.rt.run_until([] { return !forms::get<Form1>().now_sending; }, 120000));
        run.rt.run_for(30);
        const std::string new_save = marker(300, 70);
        cad.save(new_save);
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(5000);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "a"}));
        EXPECT_NE(run.streams()[1].find(plot_only ? "PD12000,0" : "PD12000,2800;"), std::string::npos) << "the new save";
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), new_save);
        EXPECT_FALSE(run.exists(a)) << "the new save went out whole";
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// Before its copy is made a file leaves the folder, so that a save landing meanwhile makes a new
// file of its own. The new save is saved before the copy of its older version is on disk.
class SavedDuringItsCopy {
public:
    SavedDuringItsCopy(PlotRun& run, const std::string& name, const std::string& bytes)
        : hook_(platform::files::testing::before_rename, [&run, name, bytes, this](const std::filesystem::path& temp) {
              if (saved_ || temp.parent_path() != run.rt.host_path(kLastPlotted) ||
                  temp.filename().string().rfind(name + ".tmp~", 0) != 0)
                  return;
              saved_ = true;
              run.plot_file(name, bytes);
          }) {}
    bool saved() const { return saved_; }

private:
    bool saved_ = false;
    platform::files::testing::ScopedHook<std::function<void(const std::filesystem::path&)>> hook_;
};

TEST(KeptSaves, AbortAllTakesFilesOnlyAsItSawThemAndLeavesThoseHeldOpenForWriting) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("a.plt", long_marker());
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    run.plot_file("b.plt", marker(200, 60));
    run.plot_file("c.plt", marker(300, 70));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), (std::vector<std::string>{"b.plt", "c.plt"}));
    OpenForWriting cad(run.rt.host_path(in_folder(kPlotFolder, "c.plt")));
    SavedDuringItsCopy save(run, "b.plt", marker(250, 65));
    run.event([&] { run.queue.Command1.click(); });  // "Abort All"
    EXPECT_TRUE(save.saved());
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "b.plt")), marker(200, 60)) << "b as it was seen";
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "b.plt")), marker(250, 65)) << "the new save stays";
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "c.plt")), marker(300, 70)) << "its writer holds it";
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "c.plt")));
    EXPECT_EQ(queued(run), std::vector<std::string>{"c.plt"});
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// "Cut" of a watched entry moves its file into the last-plotted folder the same way; a file its
// writer holds open stays, and so does its entry.
TEST(KeptSaves, CuttingAWatchedEntryTakesItsFileOnlyAsItWasSeen) {
    PlotRun run(1, unattended);
    run.event([&] { run.queue.show(); });  // the operator has the window: the files wait
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.rt.run_for(kSettle);
    ASSERT_EQ(queued(run), (std::vector<std::string>{"a.plt", "b.plt"}));
    auto cut = [&](int index) {
        run.rt.host.choose_next_popup("Cut");
        run.event([&] {
            run.queue.List1.mouse_down(1);
            run.queue.List1.click_item(index);
            run.queue.List1.mouse_up(1);
        });
    };
    {
        SavedDuringItsCopy save(run, "a.plt", marker(150, 55));
        cut(0);
        EXPECT_TRUE(save.saved());
    }
    EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), marker(100, 50));
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "a.plt")), marker(150, 55)) << "the new save stays";
    EXPECT_EQ(queued(run), std::vector<std::string>{"b.plt"});

    OpenForWriting cad(run.rt.host_path(in_folder(kPlotFolder, "b.plt")));
    cut(0);
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "b.plt")), marker(200, 60));
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "b.plt")));
    EXPECT_EQ(queued(run), std::vector<std::string>{"b.plt"});
    EXPECT_EQ(run.queue.Text1.text(), in_folder(kPlotFolder, "b.plt") + " is held open for writing by another program: it is kept");
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// The plotted file cannot be deleted, and the CAD has saved a new one under its name meanwhile: the
// plotted one goes back under a name of its own, never over the new save, and the operator is told
// where, and why, in one message. The new save is plotted; the older one, plotted already, is not.
TEST(KeptSaves, APlottedFileWhoseNameANewSaveTookIsKeptUnderANameOfItsOwn) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
        bool saved = false;
        platform::files::testing::ScopedHook refused(platform::files::testing::refuse_remove,
                                                     [&](const std::filesystem::path& f) {
            if (saved || f.parent_path() != folder || f.filename().string().rfind("a.plt.tmp~", 0) != 0) return false;
            saved = true;
            std::ofstream(folder / "a.plt", std::ios::binary) << marker(300, 70);
            return true;
        });
        watch_minimized(run);
        run.rt.host.expect_message("C:\\marlo_plot_files\\a.plt was saved anew meanwhile: the older version is kept as "
                                   "C:\\marlo_plot_files\\a (older).plt. " + delete_failed("a.plt"));
        run.plot_file("a.plt", marker(100, 50));
        ASSERT_TRUE(plotted(run, 2));
        run.rt.run_for(kSettle * 2);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "a"}));
        EXPECT_NE(run.streams()[1].find(plot_only ? "PD12000,0" : "PD12000,2800;"), std::string::npos) << "the new save";
        EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "a (older).plt")), marker(100, 50));
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
        EXPECT_TRUE(queued(run).empty());
    }
}

// The last-plotted folder refuses its copies, so nothing deletes the plotted files: each is plotted
// once, each is named in one message, and after a restart none is plotted again until it changes.
TEST(KeptSaves, AFilePlottedWholeThatStaysInTheFolderIsNotPlottedAgainAfterARestart) {
    const auto block_last_plotted = [](PlotRun& run) { run.rt.write_file(kLastPlotted, "a file where the folder belongs"); };
    const std::vector<std::string> names = {"f00.plt", "f01.plt", "f02.plt", "f03.plt", "f04.plt"};
    KeptDrive drive;
    {
        PlotRun run(1, unattended);
        block_last_plotted(run);
        watch_minimized(run);
        for (const std::string& name : names) run.rt.host.expect_message(kept_in_folder(name, copy_failed(name)));
        for (size_t i = 0; i < names.size(); ++i) {
            run.plot_file(names[i], marker(100 + 10 * static_cast<int>(i), 50));
            run.rt.run_for(4000);
        }
        ASSERT_TRUE(plotted(run, names.size()));
        run.rt.run_for(kSettle * 2);
        EXPECT_EQ(run.announced(), (std::vector<std::string>{"f00", "f01", "f02", "f03", "f04"}));
        drive.take(run.rt);
    }
    PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
    for (const std::string& name : names) EXPECT_TRUE(run.exists(in_folder(kPlotFolder, name))) << name;
    run.event([&] { run.queue.show(); });
    run.rt.run_for(kSettle);
    run.event([&] { run.queue.Command5.click(); });  // "Plot Later/Minimize"
    run.rt.run_for(kSettle * 2);
    EXPECT_TRUE(run.announced().empty()) << "plotted again after the restart";

    run.rt.host.expect_message(kept_in_folder("f02.plt", copy_failed("f02.plt")));
    run.plot_file("f02.plt", marker(400, 80));
    ASSERT_TRUE(plotted(run, 1));
    run.rt.run_for(kSettle * 2);
    EXPECT_EQ(run.announced(), std::vector<std::string>{"f02"}) << "changed: plotted once more";
}

// A kept list written while the watch knew its files in any letter case names them in lower case: the
// file it names, whatever its letters on disk, is still left alone after the restart.
TEST(KeptSaves, AKeptListThatNamesAFileInLowerCaseStillLeavesItAlone) {
    PlotRun run(1, unattended, {}, [](TestRuntime& rt) {
        std::ofstream(rt.host_path(kPlotFolder) / "Cut.plt", std::ios::binary) << marker(100, 50);
        rt.write_file("C:\\marlo_config\\kept_plotted.lst",
                      viewer::copies_list_line("c:\\marlo_plot_files\\cut.plt",
                                               viewer::stamp_of(in_folder(kPlotFolder, "Cut.plt"))));
    });
    watch_minimized(run);
    run.rt.run_for(kSettle * 2);
    EXPECT_TRUE(run.announced().empty()) << "plotted again";
    EXPECT_TRUE(std::filesystem::exists(run.rt.host_path(kPlotFolder) / "Cut.plt"));
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// The restart also finds a file that a kill left set aside beside a new save of it: the sweep at load
// keeps the older version under a name of its own. The files kept before the restart are still left
// alone; only the new save is plotted.
TEST(KeptSaves, AFileKeptInTheFolderStaysUnplottedWhenTheSweepAtLoadKeepsAnother) {
    KeptDrive drive;
    {
        PlotRun run(1, unattended);
        run.rt.write_file(kLastPlotted, "a file where the folder belongs");
        watch_minimized(run);
        run.rt.host.expect_message(kept_in_folder("f00.plt", copy_failed("f00.plt")));
        run.plot_file("f00.plt", marker(100, 50));
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(kSettle * 2);
        drive.take(run.rt);
    }
    PlotRun run(1, unattended, {}, [&](TestRuntime& rt) {
        drive.put_back(rt);
        platform::files::remove_file(kLastPlotted);  // the copies may be made again
        rt.write_file(in_folder(kPlotFolder, "b.plt"), marker(250, 65));
        rt.write_file(in_folder(kPlotFolder, "b.plt.tmp~aside4242_1"), marker(200, 60));
    });
    run.rt.host.expect_message(in_folder(kPlotFolder, "b.plt") + " was saved anew meanwhile: the older version is kept as " +
                               in_folder(kPlotFolder, "b (older).plt"));
    watch_minimized(run);
    run.rt.run_for(kSettle * 2);
    EXPECT_EQ(run.announced(), std::vector<std::string>{"b"}) << "only the new save";
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "f00.plt")));
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "b (older).plt")));
}

// A plot of numbered moves of about that many bytes: each version's moves go to points of its own.
std::string plot_of(size_t bytes, int step, int modulus) {
    std::string plot = "PU0,0;";
    for (int i = 1; plot.size() < bytes; ++i) plot += "PD" + std::to_string(i * step) + "," + std::to_string(i % modulus) + ";";
    return plot;
}

// The plot-only window's file went out short and waits with its mark and the note, nothing started
// it again, and the plotter was sent no move to a point the file did not hold as it was.
void ended_short_of_its_own_file(PlotRun& run, const std::string& plot, const std::string& note) {
    const std::string path = in_folder(kPlotFolder, "long.plt");
    EXPECT_EQ(queued(run), std::vector<std::string>{"<P>long.plt"});
    EXPECT_EQ(run.queue.Text1.text(), note);
    EXPECT_TRUE(run.exists(path));
    EXPECT_EQ(run.announced(), std::vector<std::string>{"long"}) << "nothing started it again";
    const std::vector<std::string> log = run.log_lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("long.plt did not go out whole: it stopped after") != std::string::npos;
    })) << "the plotting log names the plot that ended short";
    const std::set<std::pair<long, long>> points = points_of(plot);
    std::vector<std::pair<long, long>> strays;
    for (const auto& move : moves_of(*run.device))
        if (!points.count(move)) strays.push_back(move);
    EXPECT_TRUE(strays.empty()) << strays.size() << " moves to points the file did not hold, the first to "
                                << strays.front().first << "," << strays.front().second;
}

// A file of the plot-only window is cut short while it goes out (the CAD saves a shorter version
// over it), is saved anew over itself before it has been read whole (what is still to go out belongs
// to another version), or a read of it fails: the plot ends, short, and the entry waits with its
// mark. The plotter is given only whole commands of the file as it was.
TEST(KeptSaves, APlotOnlyFileCutShortWhileItGoesOutEndsAsAShortPlot) {
    const std::string long_plot = plot_of(2'300'000, 1, 997);
    const std::string path = in_folder(kPlotFolder, "long.plt");
    struct Case {
        const char* name;
        bool read_fails;
        std::string saved_over;  // the new version written in place; none: the file cut to 500 KB
        std::string note;
    };
    const Case cases[] = {
        {"cut to 500 KB", false, "", path + " changed while it was plotted: it is kept"},
        {"saved anew in place, longer", false, plot_of(2'400'000, 3, 1009),
         path + " changed while it was plotted: it is kept"},
        {"a read that fails", true, "", "Plot stopped: Could not read " + path + ": Device I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = 1;
        bool disk_fails = false;
        platform::files::testing::ScopedHook failing(platform::files::testing::refuse_read,
                                                     [&](const std::filesystem::path& f) {
            return disk_fails && f.filename() == "long.plt";
        });
        watch_minimized(run);
        run.plot_file("long.plt", long_plot);
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 1000; }));
        if (c.read_fails) {
            disk_fails = true;
            run.rt.host.expect_message(c.note);
        } else if (c.saved_over.empty()) {
            std::filesystem::resize_file(run.rt.host_path(path), 500'000);
        } else {
            OpenForWriting(run.rt.host_path(path)).save(c.saved_over);
        }
        ASSERT_TRUE(run.rt.run_until([] { return !viewer::plot_run_busy(); }, 4'000'000)) << "the plot never ended";
        run.rt.run_for(kSettle);
        ended_short_of_its_own_file(run, long_plot, c.note);
        if (!c.read_fails) {
            EXPECT_TRUE(run.rt.host.messages().empty());
        }
    }
}

// The CAD saves the plot-only window's file anew in place just before a piece of it is read, after
// the reader last found it unchanged: that piece is of the other version and is never sent, whether
// the file is read in one piece or in several. The plot ends short as for a file cut short.
TEST(KeptSaves, APieceSavedAnewJustBeforeItIsReadIsNeverSent) {
    struct Case {
        const char* name;
        size_t bytes;
        int saved_before_read;  // of the sender's reads of the file
    };
    const Case cases[] = {{"read in one piece", 300'000, 1}, {"read in pieces, before the second", 2'300'000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = 1;
        const std::string plot = plot_of(c.bytes, 1, 997);
        const std::string path = in_folder(kPlotFolder, "long.plt");
        int sender_reads = 0;
        platform::files::testing::ScopedHook saving(platform::files::testing::before_read, [&](const std::filesystem::path& f) {
            if (f.filename() != "long.plt" || forms::get<Form1>().now_sending != 1) return;
            if (++sender_reads == c.saved_before_read) OpenForWriting(f).save(plot_of(c.bytes + 1000, 3, 1009));
        });
        watch_minimized(run);
        run.plot_file("long.plt", plot);
        ASSERT_TRUE(run.rt.run_until([] { return forms::get<Form1>().now_sending == 1; }, 60'000));
        ASSERT_TRUE(run.rt.run_until([] { return !viewer::plot_run_busy(); }, 4'000'000)) << "the plot never ended";
        run.rt.run_for(kSettle);
        EXPECT_EQ(sender_reads, c.saved_before_read) << "no read after the one that met the other version";
        ended_short_of_its_own_file(run, plot, path + " changed while it was plotted: it is kept");
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The CAD saves the plot-only window's file anew in place as the queue takes it: while the queue
// copies it into the last-plotted folder, or as the sender opens it. From the take on, a changed
// file is never sent and no copy of it stands as plotted: with the watch on the new save settles
// and is plotted once, as a new drop, and its copy stays; without it, the entry waits held.
TEST(KeptSaves, AFileSavedAnewAsThePlotOnlyWindowTakesItIsNeverSentAsItWas) {
    struct Case {
        const char* name;
        bool watching;
        bool as_sender_opens;  // else while it is copied
    };
    const Case cases[] = {
        {"watched, saved while it is copied", true, false},
        {"watched, saved as the sender opens it", true, true},
        {"queued by hand, saved while it is copied", false, false},
    };
    const std::string taken = plot_of(30'000, 1, 997), saved = plot_of(31'000, 3, 1009);
    const std::string path = in_folder(kPlotFolder, "a.plt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, c.watching ? unattended : std::function<void(Settings&)>{});
        forms::get<Form1>().tamra = 1;
        int opens = 0;
        bool saved_once = false;
        auto save = [&](const std::filesystem::path& f) {
            if (!std::exchange(saved_once, true)) OpenForWriting(f).save(saved);
        };
        platform::files::testing::ScopedHook reading(platform::files::testing::before_read, [&](const std::filesystem::path& f) {
            if (!c.as_sender_opens && f.filename() == "a.plt" && forms::get<Form1>().now_sending == 0) save(f);
        });
        platform::files::testing::ScopedHook opening(platform::files::testing::refuse_open, [&](const std::filesystem::path& f) {
            if (c.as_sender_opens && f.filename() == "a.plt" && ++opens == 3) save(f);
            return false;
        });
        run.plot_file("a.plt", taken);
        if (c.watching) {
            watch_minimized(run);
            run.rt.run_for(kSettle);
            ASSERT_TRUE(saved_once);
            EXPECT_TRUE(run.announced().empty()) << "nothing sent as it was saved";
            EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "a.plt"))) << "no copy stands as plotted";
            ASSERT_TRUE(plotted(run, 1));
            run.rt.run_for(kSettle);
            ASSERT_EQ(run.streams().size(), 1u);
            EXPECT_TRUE(run.streams()[0] == "LDa\x03ML;" + saved) << "the new save, whole";
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), saved);
            EXPECT_FALSE(run.exists(path));
            EXPECT_TRUE(queued(run).empty());
        } else {
            run.queue_entries({"a.plt"});
            run.event([&] { run.queue.Command2.click(); });
            ASSERT_TRUE(run.run_to_end());
            ASSERT_TRUE(saved_once);
            EXPECT_TRUE(run.announced().empty()) << "nothing sent as it was saved";
            EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "a.plt"))) << "no copy stands as plotted";
            EXPECT_EQ(queued(run), std::vector<std::string>{"<P>a.plt"});
            EXPECT_EQ(run.queue.held_note("a.plt"), viewer::changed_while_plotted(path));
            EXPECT_EQ(run.rt.read_file(path), saved);
        }
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// The CAD saves the file anew as the Vizor's run copies it into the last-plotted folder, after the
// run has read it for its plot: in place, or by putting another file of the same size and time in
// its place. The plot goes out as it was read, no copy of the other version stands as plotted, and
// the file stays, named on the status line and in the plotting log as a new save: with the watch on
// it is plotted once in its turn and its copy stays then; without it, it waits in the folder.
TEST(KeptSaves, AFileSavedAnewAsTheVizorRunCopiesItIsNotKeptAsPlotted) {
    struct Case {
        const char* name;
        bool watching;
        bool replaced;  // else saved in place
    };
    const Case cases[] = {
        {"watched, saved in place", true, false},
        {"watched, replaced by a file of the same size and time", true, true},
        {"queued by hand, saved in place", false, false},
        {"queued by hand, replaced by a file of the same size and time", false, true},
    };
    const std::string taken = marker(100, 50), saved = marker(200, 60);
    ASSERT_EQ(taken.size(), saved.size());
    const std::string path = in_folder(kPlotFolder, "a.plt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, [&](Settings& s) {
            if (c.watching) unattended(s);
            s.delete_after_plot = 1;
        });
        bool saved_once = false;
        auto save = [&](const std::filesystem::path& f) {
            if (std::exchange(saved_once, true)) return;
            if (!c.replaced) return OpenForWriting(f).save(saved);
            struct stat was {};
            ASSERT_EQ(::stat(f.c_str(), &was), 0);
            const std::filesystem::path other = f.parent_path() / "other.tmp";
            std::ofstream(other, std::ios::binary) << saved;
            const struct timespec times[2] = {was.st_atim, was.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
            std::filesystem::rename(other, f);
        };
        // The run's copy is the one read of the file while its stream goes out.
        platform::files::testing::ScopedHook opening(platform::files::testing::refuse_open, [&](const std::filesystem::path& f) {
            if (f.filename() == "a.plt" && forms::get<Form1>().now_sending == 1) save(f);
            return false;
        });
        forms::get<Form1>().tamra = 0;
        run.plot_file("a.plt", taken);
        if (c.watching) {
            watch_minimized(run);
        } else {
            run.queue_entries({"a.plt"});
            run.event([&] { run.queue.Command3.click(); });
        }
        ASSERT_TRUE(plotted(run, 1));
        ASSERT_TRUE(saved_once);
        EXPECT_NE(run.streams()[0].find("PD4000,2000;"), std::string::npos) << "the plot went out as read";
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "a.plt"))) << "no copy stands as plotted";
        EXPECT_EQ(run.rt.read_file(path), saved) << "the new save stays";
        const std::string note = viewer::saved_again(path);
        EXPECT_NE(run.queue.Text1.text().find(note), std::string::npos) << run.queue.Text1.text();
        const std::vector<std::string> log = run.log_lines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.ends_with(note); }));
        if (c.watching) {
            ASSERT_TRUE(plotted(run, 2));
            run.rt.run_for(kSettle);
            EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "a"}));
            EXPECT_NE(run.streams()[1].find("PD8000,2400;"), std::string::npos) << "the new save in its turn";
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), saved);
            EXPECT_FALSE(run.exists(path));
            EXPECT_TRUE(queued(run).empty());
        } else {
            run.rt.run_for(kSettle);
            EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
        }
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// Without the watch, a file of the plot-only window cut short while it goes out waits held at the
// head of the queue, and the sending goes on at once with the entry after it: nothing asks the
// operator about the held entry in between. A line that fails ends the sending there, as it ends a
// run: the held entry and the rest wait for the operator, and nothing is asked meanwhile either.
TEST(KeptSaves, APlotOnlyFileCutShortWithoutTheWatchWaitsWhileTheNextEntryGoesOut) {
    const std::string long_plot = plot_of(2'300'000, 1, 997);
    const std::string path = in_folder(kPlotFolder, "long.plt");
    struct Case {
        const char* name;
        bool line_fails;  // else the file is cut to 500 KB
        std::vector<std::string> sent, left;
        std::string note;
    };
    const Case cases[] = {
        {"the file cut short", false, {"long", "b"}, {"<P>long.plt"}, viewer::changed_while_plotted(path)},
        {"the line fails", true, {"long"}, {"<P>long.plt", "b.plt"}, viewer::not_plotted_whole("long.plt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run;
        forms::get<Form1>().tamra = 1;
        run.plot_file("long.plt", long_plot);
        run.plot_file("b.plt", marker(200, 60));
        run.queue_entries({"long.plt", "b.plt"});
        int pauses = 0;
        const bool watching = true;
        count_pauses(run, pauses, watching);
        run.event([&] { run.queue.Command2.click(); });
        ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 1000; }));
        if (c.line_fails)
            line_fails_for_a_moment(run);
        else
            std::filesystem::resize_file(run.rt.host_path(path), 500'000);
        ASSERT_TRUE(run.rt.run_until([] { return !viewer::plot_run_busy(); }, 4'000'000)) << "the sending never ended";
        run.rt.run_for(kSettle);
        EXPECT_EQ(pauses, 0) << "a Paused box came up for the held entry";
        EXPECT_EQ(run.announced(), c.sent);
        EXPECT_EQ(queued(run), c.left);
        EXPECT_EQ(run.queue.held_note("long.plt"), c.note);
        EXPECT_TRUE(run.exists(path));
        EXPECT_EQ(run.rt.host.messages().size(), c.line_fails ? 1u : 0u);
    }
}

// The kept list and the list of files waiting set aside are read only up to a size no list the
// program writes comes near: a larger file is read as no list, one within it as it stands.
TEST(KeptSaves, AListLargerThanAnyTheProgramWritesIsReadAsNone) {
    for (bool oversized : {false, true}) {
        SCOPED_TRACE(oversized ? "oversized" : "within the bound");
        PlotRun run;
        const std::string kept = in_folder(kPlotFolder, "a.plt"), aside = in_folder(kPlotFolder, "b.plt.tmp~aside4242_1");
        run.plot_file("a.plt", marker(100, 50));
        run.rt.write_file(aside, marker(200, 60));
        const std::string padding = oversized ? std::string(5 << 20, '#') + "\r\n" : "";
        run.event([&] {
            run.rt.write_file("C:\\marlo_config\\kept_plotted.lst",
                              padding + viewer::copies_list_line(viewer::watch_key(kept), viewer::stamp_of(kept)));
            run.rt.write_file("C:\\marlo_config\\set_aside.lst",
                              padding + viewer::copies_list_line(platform::files::normalize(aside), viewer::stamp_of(aside)));
            EXPECT_EQ(viewer::read_kept_files().size(), oversized ? 0u : 1u);
            EXPECT_EQ(viewer::set_aside_files().empty(), oversized);
        });
    }
}

// A kill between the rename that sets a file aside and its delete or put-back leaves it under its
// set-aside name. As the queue window loads, it goes back under its own name, or, where a new save
// has taken that, under a name of its own, named, and left alone. A temporary file of a write that a
// kill cut short is no save: it stays out of sight.
TEST(KeptSaves, AFileAKillLeftSetAsideIsPutBackAsTheQueueWindowLoads) {
    const auto left_by_a_kill = [](TestRuntime& rt) {
        platform::files::make_folders(kPlotFolder);
        rt.write_file(in_folder(kPlotFolder, "a.plt.tmp~aside4242_1"), marker(100, 50));
        rt.write_file(in_folder(kPlotFolder, "b.plt"), marker(250, 65));
        rt.write_file(in_folder(kPlotFolder, "b.plt.tmp~aside4242_2"), marker(200, 60));
        rt.write_file(in_folder(kPlotFolder, "c.plt.tmp~4242_3"), "IN;SP1;PU0,0;PD40");
        // Beside a file whose name differs from its own only in letter case: another file.
        std::ofstream(rt.host_path(kPlotFolder) / "cut.plt", std::ios::binary) << marker(300, 70);
        std::ofstream(rt.host_path(kPlotFolder) / "Cut.plt.tmp~aside4242_4", std::ios::binary) << marker(310, 75);
    };
    PlotRun run(1, unattended, {}, left_by_a_kill);
    run.rt.host.expect_message(in_folder(kPlotFolder, "b.plt") + " was saved anew meanwhile: the older version is kept as " +
                               in_folder(kPlotFolder, "b (older).plt"));
    run.event([&] { run.queue.show(); });
    run.rt.run_for(kSettle);
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "a.plt")), marker(100, 50));
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "b.plt")), marker(250, 65)) << "the new save";
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "b (older).plt")), marker(200, 60));
    EXPECT_TRUE(platform::files::list_set_aside(kPlotFolder).empty());
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "c.plt.tmp~4242_3")));
    const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
    EXPECT_TRUE(std::filesystem::exists(folder / "Cut.plt"));
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "Cut.plt")), marker(310, 75));
    EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "cut.plt")), marker(300, 70));
    std::vector<std::string> waiting = queued(run);
    std::sort(waiting.begin(), waiting.end());
    EXPECT_EQ(waiting, (std::vector<std::string>{"Cut.plt", "a.plt", "b.plt", "cut.plt"})) << "the older version is left alone";
}

// A put-back that fails for another reason than a new save (the folder's rights changed while the
// file was out of it) names the file with that reason, and says no new save took its name. The file
// goes back once the folder lets it, at the next start.
TEST(KeptSaves, AFileThatCannotBePutBackIsNamedWithTheTrueReasonAndGoesBackLater) {
    REQUIRE_OTHER_USERS();  // the rights of a folder bind only an ordinary user
    other_users::as_program_user([] {
        KeptDrive drive;
        std::string aside;
        {
            PlotRun run(1, unattended);
            run.rt.host.allow_ok_messages(true);
            const std::filesystem::path folder = run.rt.host_path(kPlotFolder);
            platform::files::testing::ScopedHook rights_taken(platform::files::testing::refuse_remove,
                                                              [&](const std::filesystem::path& f) {
                if (aside.empty() && f.parent_path() == folder && f.filename().string().rfind("a.plt.tmp~aside", 0) == 0) {
                    aside = in_folder(kPlotFolder, f.filename().string());
                    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                }
                return false;
            });
            watch_minimized(run);
            run.plot_file("a.plt", marker(100, 50));
            ASSERT_TRUE(plotted(run, 1));
            run.rt.run_for(3000);
            ASSERT_FALSE(aside.empty());
            const std::vector<std::string> said = run.rt.host.messages();
            EXPECT_NE(std::find(said.begin(), said.end(),
                                in_folder(kPlotFolder, "a.plt") + " could not be put back under its name: it is kept as " +
                                    aside + ": Path/File access error"),
                      said.end());
            for (const std::string& text : said) EXPECT_EQ(text.find("saved anew"), std::string::npos) << text;
            EXPECT_EQ(run.rt.read_file(aside), marker(100, 50));
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            drive.take(run.rt);
        }
        PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
        run.event([&] { run.queue.show(); });
        EXPECT_EQ(run.rt.read_file(in_folder(kPlotFolder, "a.plt")), marker(100, 50));
        EXPECT_TRUE(platform::files::list_set_aside(kPlotFolder).empty());
    });
}

// Copies made on a machine whose clock runs ahead were all used later than the copy just made:
// the prune still keeps that copy, the only one of a file that auto delete then takes.
TEST(KeptSaves, ThePruneKeepsTheCopyJustMadeWhenItIsTheOldestListed) {
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only);
        PlotRun run(1, unattended);
        forms::get<Form1>().tamra = plot_only ? 1 : 0;
        run.old_copies(19, static_cast<int64_t>(::time(nullptr)) + 86400);
        watch_minimized(run);
        run.plot_file("new.plt", marker(100, 50));
        ASSERT_TRUE(plotted(run, 1));
        run.rt.run_for(3000);
        EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "new.plt")), marker(100, 50)) << "the copy just made";
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "new.plt")));
        EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "old0.plt"))) << "the oldest of the others";
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "old1.plt")));
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

}  // namespace
}  // namespace plot_run_test
