// The plotting log: its line byte for byte, and the log kept to its last 600 lines whatever it held.
#include <gtest/gtest.h>

#include "viewer/form41.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

std::string numbered_lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

struct LogRun : PlotRun {
    void log(const std::string& length_mm, const std::string& name) {
        viewer.Text6.set_text(length_mm);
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
    const Case cases[] = {
        {"865", "ka1850.p20", "12/12/2026    09:05:07    Length =  86.5cm    ka1850.p20"},
        {"1000", "two words.plt", "12/12/2026    09:05:07    Length =  100cm    two words.plt"},
        {"-30", "back.plt", "12/12/2026    09:05:07    Length = -3cm    back.plt"},
        {"5", "short.plt", "12/12/2026    09:05:07    Length =  .5cm    short.plt"},
    };
    for (const Case& c : cases) {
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
        run.rt.write_file(kLog, c.before);
        run.log("10", "new.plt");
        EXPECT_EQ(run.rt.read_file(kLog), c.after + "12/12/2026    09:05:07    Length =  1cm    new.plt\r\n");
    }
}

TEST(PlottingLog, AMissingFolderIsMadeAndCheckSizeLeavesSixHundredLinesAlone) {
    LogRun run;
    std::filesystem::remove_all(run.rt.host_path("C:\\marlo_config\\plotter log.doc"));
    forms::get<Form8>().save_plotter_log = "C:\\marlo_logs\\plots";
    run.log("10", "a.plt");
    EXPECT_TRUE(run.exists("C:\\marlo_logs\\plots\\plotter log.doc"));

    run.rt.write_file("C:\\marlo_logs\\plots\\plotter log.doc", numbered_lines(1, 601));
    run.event([] { forms::get<Form41>().check_size(); });
    EXPECT_EQ(run.rt.read_file("C:\\marlo_logs\\plots\\plotter log.doc"), numbered_lines(2, 601));
    run.event([] { forms::get<Form41>().check_size(); });
    EXPECT_EQ(run.rt.read_file("C:\\marlo_logs\\plots\\plotter log.doc"), numbered_lines(2, 601));
}

}  // namespace
}  // namespace plot_run_test
