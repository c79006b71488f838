// The plotting log: its line byte for byte, and the log kept to its last 600 lines whatever it held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "viewer/form41.h"
#include "viewer/plotting.h"
#include "viewer/watched_run.h"

namespace plot_run_test {
namespace {

std::string numbered_lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

// A PlotRun that writes one log line with a fixed length and time of day, so each expected line
// can be spelled out byte for byte.
struct LogRun : PlotRun {
    void log(const std::string& length_mm, const std::string& name) {
        // plotting_log reads the length, in mm as text, from the Vizor's Text6, so it is set
        // before the call.
        viewer.Text6.set_text(length_mm);
        // (9*3600 + 5*60 + 7) * 1000 = 32,707,000 ms past midnight, which is why every expected
        // line reads 09:05:07.
        rt.clock.set_time_of_day_ms((9 * 3600 + 5 * 60 + 7) * 1000);
        event([&] { forms::get<Form41>().plotting_log(name); });
    }
};

TEST(PlottingLog, ALineHoldsDateTimeLengthInCentimetresAndTheName) {
    struct Case {
        const char* length_mm;
        const char* name;
        const char* line;
    };
    // The length in mm becomes cm with one decimal: 865 gives " 86.5cm", 1000 gives " 100cm", -30
    // gives "-3cm" with no leading space, and 5 gives " .5cm" with no leading zero.
    const Case cases[] = {
        {"865", "ka1850.p20", "12/12/2026    09:05:07    Length =  86.5cm    ka1850.p20"},
        {"1000", "two words.plt", "12/12/2026    09:05:07    Length =  100cm    two words.plt"},
        {"-30", "back.plt", "12/12/2026    09:05:07    Length = -3cm    back.plt"},
        {"5", "short.plt", "12/12/2026    09:05:07    Length =  .5cm    short.plt"},
    };
    for (const Case& c : cases) {
        // A fresh run for each case, so the log holds only this case's line.
        LogRun run;
        run.log(c.length_mm, c.name);
        EXPECT_EQ(run.rt.read_file(kLog), std::string(c.line) + "\r\n");
    }
}

TEST(PlottingLog, KeepsTheLastSixHundredLinesOfWhateverItHeld) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // without the new line
    };
    const std::string long_line(5000, 'x');
    const Case cases[] = {
        {"599 lines: nothing cut", numbered_lines(1, 599), numbered_lines(1, 599)},
        {"600 lines: the oldest goes", numbered_lines(1, 600), numbered_lines(2, 600)},
        {"1500 lines", numbered_lines(1, 1500), numbered_lines(902, 1500)},
        {"long lines", long_line + "\r\n" + numbered_lines(1, 600), numbered_lines(2, 600)},
        {"last line without its end", numbered_lines(1, 10) + "eleven", numbered_lines(1, 10) + "eleven\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRun run;
        // Written before logging, so the new line is appended to exactly this content.
        run.rt.write_file(kLog, c.before);
        run.log("10", "new.plt");
        EXPECT_EQ(run.rt.read_file(kLog), c.after + "12/12/2026    09:05:07    Length =  1cm    new.plt\r\n");
    }
}

TEST(PlottingLog, AMissingFolderIsMadeAndCheckSizeLeavesSixHundredLinesAlone) {
    LogRun run;
    // The default log is removed, so the one that appears can only come from the new folder.
    std::filesystem::remove_all(run.rt.host_path("C:\\marlo_config\\plotter log.doc"));
    // The folder given here does not exist yet, so the log call has to make it.
    forms::get<Form8>().save_plotter_log = "C:\\marlo_logs\\plots";
    run.log("10", "a.plt");
    EXPECT_TRUE(run.exists("C:\\marlo_logs\\plots\\plotter log.doc"));

    // 601 lines: check_size drops the oldest to leave 600, and the second call finds 600 and
    // leaves them as they are.
    run.rt.write_file("C:\\marlo_logs\\plots\\plotter log.doc", numbered_lines(1, 601));
    run.event([] { forms::get<Form41>().check_size(); });
    EXPECT_EQ(run.rt.read_file("C:\\marlo_logs\\plots\\plotter log.doc"), numbered_lines(2, 601));
    run.event([] { forms::get<Form41>().check_size(); });
    EXPECT_EQ(run.rt.read_file("C:\\marlo_logs\\plots\\plotter log.doc"), numbered_lines(2, 601));
}

// The share of the plot stream that the plotter has taken: what it received after the file's
// announcing lines.
double share_taken(const PlotRun& run) {
    const std::string& got = run.device->received();
    // The stream starts after the ';' that ends "\x03ML<length>;". For example, "LDa\x03ML200;"
    // followed by 500 bytes, with a file_size of 1000, gives 0.5.
    const size_t stream = got.find(';', got.find("\x03ML"));
    // Returns 0 before anything has been announced, and when file_size is not positive, so there
    // is no division by zero.
    if (stream == std::string::npos || sender().file_size <= 0) return 0;
    return static_cast<double>(got.size() - stream - 1) / sender().file_size;
}

// A plot that ends short, whatever stops it, is named in the plotting log with how far it went:
// never less than the plotter had taken, never all of it.
TEST(PlottingLog, APlotThatEndsShortIsNamedWithHowFarItWent) {
    // Each case names how the plot is started and how it is stopped; plot_only sets Form1's tamra
    // for the watch.
    struct Case {
        std::string name;
        bool plot_only;
        std::function<void(PlotRun&)> stop;
    };
    std::vector<Case> cases;
    for (const AbortButton& abort : abort_buttons())
        cases.push_back({std::string("Plot all in Queue, ") + abort.name, false, abort.press});
    cases.push_back({"the watch, Abort All", false, [](PlotRun& run) { run.queue.Command1.click(); }});
    cases.push_back({"the watch, Abort Plot", true, abort_buttons().front().press});
    for (bool plot_only : {false, true})
        cases.push_back({"the watch, the line fails", plot_only, [](PlotRun& run) { line_fails_for_a_moment(run); }});
    const std::string said = "a.plt did not go out whole: it stopped after";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.plot_only ? ", plot-only" : ""));
        const bool watching = c.name.starts_with("the watch");
        // Watch cases need the unattended settings, so the dropped file is plotted without a
        // prompt.
        PlotRun run(1, watching ? unattended : std::function<void(Settings&)>{});
        if (watching) {
            sending_dropped_marker(run, c.plot_only);
        } else {
            sending_queued_marker(run);
        }
        // Measured before the stop: the figure in the log must be at least this share.
        const double taken = share_taken(run);
        run.event([&] { c.stop(run); });
        ASSERT_TRUE(run.run_to_end());
        std::vector<std::string> lines;
        for (const std::string& line : run.log_lines())
            if (line.find(said) != std::string::npos) lines.push_back(line);
        // Exactly one log line must carry the stop message; the whole log is printed on failure.
        ASSERT_EQ(lines.size(), 1u) << run.rt.read_file(kLog);
        // atoi reads the number that follows the message, so " 42% had gone out" gives 42.
        const int figure = std::atoi(lines[0].c_str() + lines[0].find(said) + said.size());
        EXPECT_TRUE(lines[0].ends_with("% had gone out")) << lines[0];
        // taken*100 is truncated, so a share of 0.427 requires at least 42.
        EXPECT_GE(figure, static_cast<int>(taken * 100)) << lines[0];
        // Never 100: a plot that ends short is never said to have gone out whole.
        EXPECT_LE(figure, 99) << lines[0];
        const std::vector<std::string> log = run.log_lines();
        const bool held_note_logged = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            // The held entry's note is logged after the four-space separator that the log puts
            // between a line's fields.
            return line.ends_with("    " + viewer::not_plotted_whole("a.plt"));
        });
        EXPECT_TRUE(held_note_logged) << "the note of the entry held";
    }
}

}  // namespace
}  // namespace plot_run_test
