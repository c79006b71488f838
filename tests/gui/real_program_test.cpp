// The program itself, as the operator starts it, left to watch its folder with its queue window an
// icon, plotting on marlo-emulator at the line rate: what it has to say never holds up the queue,
// however long its box waits for an answer. Run on the desktop of the desktop tests (a virtual
// display with a window manager).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/real_program.h"
#include "gui/test_app.h"
#include "support/open_gate.h"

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

// The files the program fills its program folder with, from the sources.
std::set<std::string> shipped_files() {
    std::set<std::string> names;
    for (const char* folder : {"lang", "data"})
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(MARLO_SOURCE_DIR) / folder))
            if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

std::filesystem::path shipped_path(const std::string& name) {
    const std::filesystem::path source(MARLO_SOURCE_DIR);
    return std::filesystem::exists(source / "lang" / name) ? source / "lang" / name : source / "data" / name;
}

// The file of the program folder that a file opened there makes: "eng.lan" itself, or the file a copy
// writes beside it ("eng.lan.tmp~...").
std::string made_for(const std::filesystem::path& opened) {
    const std::string name = opened.filename().string();
    return name.substr(0, name.find(".tmp~"));
}

// The program is killed once at the copy of each file it fills its program folder with, the moment
// it opens that copy, still empty, to write it; each time it is started again on what the kill left.
// Then it starts with no box standing, its program folder holds every file whole, and a file dropped
// into the watched folder is plotted.
TEST(RealProgram, AKillAtAnyCopyIntoTheProgramFolderLeavesNoBoxAtTheNextStart) {
    if (!desktop_ready()) {
        if (on_ci()) FAIL() << "no desktop: CI runs the desktop tests on a desktop";
        GTEST_SKIP() << "no desktop to run the program on";
    }
    app();
    const std::set<std::string> shipped = shipped_files();
    std::mutex killed_lock;
    std::set<std::string> killed_at;
    bool killing = true;
    OpenGate gate([&](pid_t opener, const std::filesystem::path& file, off_t size) {
        const std::string made = made_for(file);
        const std::lock_guard<std::mutex> lock(killed_lock);
        if (!killing || opener == ::getpid() || size != 0 || !shipped.count(made) || killed_at.count(made)) return;
        killed_at.insert(made);
        ::kill(opener, SIGKILL);
    });
    auto kills = [&] {
        const std::lock_guard<std::mutex> lock(killed_lock);
        return killed_at.size();
    };
    if (!gate.missing().empty()) {
        if (on_ci()) FAIL() << gate.missing() << ": CI runs the program's kill at its copies";
        GTEST_SKIP() << gate.missing();
    }
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("marlo_program_folder_" + std::to_string(::getpid()));
    const std::filesystem::path program_folder = root / "c" / "marlo";
    bool gated = false;
    real_program::Program marlo(root, [&](Settings& s) {
        real_program::watching(s);
        // Watched from before the program's first start.
        std::filesystem::create_directories(program_folder);
        gated = gate.watch(program_folder);
    });
    ASSERT_TRUE(gated) << gate.missing();
    for (size_t start = 1;; ++start) {
        ASSERT_TRUE(real_program::wait_until([&] { return !marlo.running(); }, 20000))
            << "start " << start << " made no copy it had not been killed at\n" << marlo.seen();
        ASSERT_EQ(kills(), start);
        if (kills() == shipped.size()) break;
        marlo.start_again();
    }
    {
        const std::lock_guard<std::mutex> lock(killed_lock);
        killing = false;
    }
    marlo.start_again();
    ASSERT_TRUE(marlo.minimize("Marlo File Control")) << "the queue window never showed\n" << marlo.seen();
    EXPECT_TRUE(marlo.windows_titled("Marlo").empty()) << "a box stands\n" << marlo.seen();
    for (const std::string& name : shipped)
        EXPECT_EQ(real_program::read_whole(program_folder / name), real_program::read_whole(shipped_path(name))) << name;
    for (const auto& e : std::filesystem::directory_iterator(program_folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp~"), std::string::npos) << e.path().filename() << " left behind";
    real_program::save_whole(marlo.watched() / "after.plt", marker(9));
    EXPECT_TRUE(real_program::wait_until([&] { return real_program::plots_in(marlo.received()).size() == 1; }, 60000))
        << "the dropped file was not plotted\n" << marlo.seen();
}

}  // namespace
