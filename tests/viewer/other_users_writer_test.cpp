// A CAD program that saves into the watched folder under an account of its own: the program, under
// another, can neither take a lease on its files nor see its descriptors, so it cannot tell whether
// the CAD still holds a file open. What the CAD writes after the plot is never lost: the plotted file
// leaves the folder by a rename into the last-plotted folder, where the late bytes land, or, with that
// folder on another file system, waits set aside until it has stayed as it is for the quiet time,
// and a late write brings it back as a new save, plotted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/form1.h"
#include "platform/files.h"
#include "support/other_users.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

namespace fs = std::filesystem;

// What the CAD writes into the file it still holds open after the plot: one more line.
const std::string kLate = "SP1;PU0,0;PD8000,4000;PU0,0;SP0;";

// A folder on a file system of its own, where the machine has one the program's user may write
// (memory), for as long as it lives; empty where there is none.
class OtherFileSystem {
public:
    explicit OtherFileSystem(const fs::path& beside) {
        const fs::path shm = "/dev/shm";
        struct stat a {}, b {};
        if (::stat(shm.c_str(), &a) != 0 || ::stat(beside.c_str(), &b) != 0 || a.st_dev == b.st_dev) return;
        std::error_code ec;
        folder_ = shm / ("marlo_last_plotted_" + std::to_string(::getpid()));
        if (!fs::create_directories(folder_, ec)) folder_.clear();
    }
    ~OtherFileSystem() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    OtherFileSystem(const OtherFileSystem&) = delete;
    OtherFileSystem& operator=(const OtherFileSystem&) = delete;
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

TEST(OtherUsersWriter, WhatTheWriterAddsAfterThePlotIsNeverLost) {
    REQUIRE_OTHER_USERS();
    for (bool same_file_system : {true, false}) {
        SCOPED_TRACE(same_file_system ? "last-plotted folder on the same file system" : "on another file system");
        other_users::Writer cad;
        other_users::as_program_user([&] {
            PlotRun run(1, unattended);
            forms::get<Form1>().tamra = 1;
            const fs::path folder = run.rt.host_path(kPlotFolder);
            fs::permissions(folder, fs::perms::all);
            const OtherFileSystem elsewhere(folder);
            if (!same_file_system) {
                if (elsewhere.folder().empty()) {
                    if (other_users::on_ci()) FAIL() << "no second file system to put the last-plotted folder on";
                    return;
                }
                fs::remove_all(run.rt.host_path(kLastPlotted));
                fs::create_directory_symlink(elsewhere.folder(), run.rt.host_path(kLastPlotted));
            }
            watch_minimized(run);
            const std::string first = marker(100, 50);
            ASSERT_TRUE(cad.create(folder / "a.plt", first));
            ASSERT_TRUE(plotted(run, 1));
            EXPECT_TRUE(platform::files::list_files(kPlotFolder).empty()) << "it left the folder";
            if (!same_file_system) {
                EXPECT_EQ(platform::files::list_set_aside(kPlotFolder).size(), 1u) << "it waits set aside";
            }
            ASSERT_TRUE(cad.append(kLate));
            ASSERT_TRUE(cad.close());
            const std::string whole = first + kLate;
            if (same_file_system) {
                run.rt.run_for(kSettle * 2);
                EXPECT_EQ(run.announced(), std::vector<std::string>{"a"});
            } else {
                ASSERT_TRUE(plotted(run, 2)) << "the late save is plotted";
                EXPECT_NE(run.streams()[1].find("PD8000,4000"), std::string::npos) << "with what came late";
                run.rt.run_for(kSettle * 2);
                EXPECT_TRUE(platform::files::list_set_aside(kPlotFolder).empty()) << "deleted once it stayed as it was";
            }
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), whole) << "the late bytes are kept";
            EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
            EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{});
        });
    }
}

// The program stops while the plotted file waits set aside for its quiet time (the last-plotted folder
// on another file system). At the next start it is still a plotted file: left as it was, it goes
// once it has stayed so for the quiet time, never plotted again; written to meanwhile, it comes back
// as a new save, plotted once with what was added.
TEST(OtherUsersWriter, AFileWaitingSetAsideWhenTheProgramStopsIsNotPlottedAgain) {
    REQUIRE_OTHER_USERS();
    for (bool written_meanwhile : {false, true}) {
        SCOPED_TRACE(written_meanwhile ? "written to while the program was stopped" : "left as it was");
        other_users::Writer cad;
        other_users::as_program_user([&] {
            KeptDrive drive;
            std::unique_ptr<OtherFileSystem> elsewhere;
            {
                PlotRun run(1, unattended);
                forms::get<Form1>().tamra = 1;
                const fs::path folder = run.rt.host_path(kPlotFolder);
                fs::permissions(folder, fs::perms::all);
                elsewhere = std::make_unique<OtherFileSystem>(folder);
                if (elsewhere->folder().empty()) {
                    if (other_users::on_ci()) FAIL() << "no second file system to put the last-plotted folder on";
                    return;
                }
                fs::remove_all(run.rt.host_path(kLastPlotted));
                fs::create_directory_symlink(elsewhere->folder(), run.rt.host_path(kLastPlotted));
                watch_minimized(run);
                ASSERT_TRUE(cad.create(folder / "a.plt", marker(100, 50)));
                ASSERT_TRUE(plotted(run, 1));
                run.rt.run_for(1000);
                ASSERT_EQ(platform::files::list_set_aside(kPlotFolder).size(), 1u) << "it waits set aside";
                drive.take(run.rt);
            }
            if (written_meanwhile) {
                ASSERT_TRUE(cad.append(kLate));
            }
            ASSERT_TRUE(cad.close());
            PlotRun run(1, unattended, {}, [&](TestRuntime& rt) { drive.put_back(rt); });
            forms::get<Form1>().tamra = 1;
            watch_minimized(run);
            run.rt.run_for(kSettle * 3);
            if (written_meanwhile) {
                ASSERT_EQ(run.announced(), std::vector<std::string>{"a"}) << "the new save";
                EXPECT_NE(run.streams()[0].find("PD8000,4000"), std::string::npos) << "with what was added";
            } else {
                EXPECT_TRUE(run.announced().empty()) << "plotted again after the restart";
            }
            EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "a.plt")));
            EXPECT_TRUE(platform::files::list_set_aside(kPlotFolder).empty()) << "deleted once it stayed as it was";
            EXPECT_EQ(run.rt.read_file(in_folder(kLastPlotted, "a.plt")), written_meanwhile ? marker(100, 50) + kLate : marker(100, 50));
            EXPECT_EQ(run.rt.host.messages(), std::vector<std::string>{});
        });
    }
}

}  // namespace
}  // namespace plot_run_test
