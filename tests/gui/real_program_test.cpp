// The program itself, as the operator starts it, left to watch its folder with its queue window an
// icon, plotting on marlo-emulator at the line rate: what it has to say never holds up the queue,
// however long its box waits for an answer. Run on the desktop of the desktop tests (a virtual
// display with a window manager).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/real_program.h"
#include "gui/test_app.h"

namespace {

using real_program::output_of;

// The desktop the desktop tests started, once its window manager manages what is mapped.
bool desktop_ready() { return output_of("xprop -root _MARLO_DESKTOP_READY").find("= 1") != std::string::npos; }

bool on_ci() {
    const std::string ci = std::getenv("CI") ? std::getenv("CI") : "";
    return !ci.empty() && ci != "0" && ci != "false";
}


std::string marker(int n) {
    std::string plot = "IN;SP1;PU0,0;";
    for (int i = 1; plot.size() < 3000; ++i) plot += "PD" + std::to_string(i * 7 + n) + "," + std::to_string(i % 89 * 40) + ";";
    return plot + "PU0,0;SP0;";
}

// The last-plotted folder refuses its copies (a file stands where it belongs), so every plotted file
// stays in the folder and is named; five files are dropped at once and nobody answers the box that
// names the first. Each is plotted once while the box stands, each is named in the plotting log,
// and the program waiting on the box uses next to no processor time.
TEST(RealProgram, NoBoxHoldsUpTheWatchedQueue) {
    if (!desktop_ready()) {
        if (on_ci()) FAIL() << "no desktop: CI runs the desktop tests on a desktop";
        GTEST_SKIP() << "no desktop to run the program on";
    }
    app();
    real_program::Program marlo(std::filesystem::temp_directory_path() / ("marlo_real_" + std::to_string(::getpid())),
                                real_program::watching);
    std::ofstream(marlo.last_plotted(), std::ios::binary) << "a file where the folder belongs";
    ASSERT_TRUE(marlo.running()) << real_program::read_whole(marlo.drive().parent_path() / "marlo.out");
    ASSERT_TRUE(marlo.minimize("Marlo File Control")) << "the queue window never showed";
    const std::vector<std::string> names = {"f00", "f01", "f02", "f03", "f04"};
    for (size_t i = 0; i < names.size(); ++i)
        real_program::save_whole(marlo.watched() / (names[i] + ".plt"), marker(static_cast<int>(i)));

    auto plotted = [&] {
        std::vector<std::string> got;
        for (const real_program::Plot& p : real_program::plots_in(marlo.received())) got.push_back(p.name);
        return got;
    };
    ASSERT_TRUE(real_program::wait_until([&] { return plotted().size() >= names.size(); }, 120000))
        << plotted().size() << " plotted\n" << marlo.seen();
    ::sleep(3);
    EXPECT_EQ(plotted(), names) << "each once";
    EXPECT_EQ(marlo.windows_titled("Marlo").size(), 1u) << "the box stands, unanswered";
    const std::string log = marlo.plotting_log();
    for (const std::string& name : names) {
        const std::string kept = "File C:\\marlo_plot_files\\" + name + ".plt has been plotted and stays in the folder";
        EXPECT_NE(log.find(kept), std::string::npos) << name << " named in the plotting log";
    }
    const double before = marlo.processor_seconds();
    ::sleep(3);
    EXPECT_LT(marlo.processor_seconds() - before, 0.3) << "waiting on the box, the program keeps the processor busy";
    EXPECT_TRUE(marlo.running());
}

}  // namespace
