// The watched folder as outside input: whatever lands there (files still being written, links,
// files that hold nothing to plot, huge files, many files at once) is taken once, whole, in bounded
// work, and never stops the queue. Each case runs the real folder watch on the virtual clock.
#include <gtest/gtest.h>

#include <fstream>

#include "core/form1.h"
#include "platform/clock.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

void unattended(Settings& s) {
    s.auto_detect_files = 1;
    s.pause_on_new_file = 0;
    s.not_first_run = 1;
}

std::vector<std::string> queued(const PlotRun& run) { return list_of(run.queue.List1); }

std::string long_marker() {
    std::string s = "IN;SP1;PU0,0;\r\n";
    for (int i = 1; s.size() < 60000; ++i) s += "PD" + std::to_string(i * 3) + "," + std::to_string(i % 97 * 40) + ";\r\n";
    return s + "PU0,0;SP0;\r\n";
}

void append(PlotRun& run, const std::string& name, const std::string& bytes) {
    std::ofstream(run.rt.host_path(in_folder(kPlotFolder, name)), std::ios::binary | std::ios::app) << bytes;
}

bool plotted(PlotRun& run, size_t files) {
    return run.rt.run_until([&] { return run.announced().size() >= files && !viewer::plot_run_busy(); }, 120000);
}

// "Abort All" keeps what was dropped: files that have settled go into the last-plotted folder, but
// one that arrived since the last look, or is still being written, stays where its writer put it.
TEST(WatchedFolder, AbortAllLeavesAFileThatHasNotSettledWhereItIs) {
    PlotRun run(1, unattended);
    watch_minimized(run);
    run.plot_file("a.plt", long_marker());
    ASSERT_TRUE(run.rt.run_until([&] { return run.device->received().size() > 2000; }));
    run.plot_file("b.plt", marker(200, 60));
    run.rt.run_for(10000);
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

// Started again after a kill: the watch queues what lies in the folder while the window is up, and
// "Plot Later/Minimize" starts those files as it starts new drops.
TEST(WatchedFolder, PlotLaterStartsTheFilesQueuedWhileTheWindowWasUp) {
    PlotRun run(1, [](Settings& s) {
        unattended(s);
        s.recall_queue = "b.plt;";
    });
    run.plot_file("a.plt", marker(100, 50));
    run.plot_file("b.plt", marker(200, 60));
    run.event([&] { run.queue.show(); });
    run.rt.run_for(10000);
    ASSERT_EQ(queued(run), (std::vector<std::string>{"a.plt", "b.plt"}));
    EXPECT_TRUE(run.announced().empty()) << "the operator has the window";
    run.event([&] { run.queue.Command5.click(); });  // "Plot Later/Minimize"
    ASSERT_TRUE(plotted(run, 2));
    EXPECT_EQ(run.announced(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(queued(run).empty());
    EXPECT_TRUE(run.rt.host.messages().empty());
}

}  // namespace
}  // namespace plot_run_test
