// A run of the program with an emulated plotter for the calibration dialogs: what the program
// put on the line since a mark, and clicks run as the event dispatch runs them.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/controls.h"
#include "support/plotter_run.h"

namespace calibration_test {

using Outputs = std::vector<std::string>;

struct CalibrationRun : PlotterRun {
    explicit CalibrationRun(int model, double firmware = 52.1) : PlotterRun(model, firmware) { mark(); }
    explicit CalibrationRun(const emulator::Profile& p) : PlotterRun(p) { mark(); }

    // Outputs from now on are the ones sent() returns.
    void mark() { from_ = line->writes.size(); }
    // Every output since the mark, one entry per output, queries left out.
    Outputs sent() const { return outputs(false); }
    // Only the queries since the mark.
    Outputs queries() const { return outputs(true); }
    void click(platform::CommandButton& b) { EXPECT_FALSE(rt.event([&] { b.click(); })) << b.name(); }
    void show(platform::Form& f) { EXPECT_FALSE(rt.event([&] { f.show(); })) << f.name(); }
    // Lets the plotter work off what it was sent (the closed port no longer moves it on).
    void settle() {
        rt.run_for(2000);
        device->advance(rt.clock.now_ms());
    }

private:
    Outputs outputs(bool queries) const {
        Outputs out;
        for (size_t i = from_; i < line->writes.size(); ++i)
            if ((line->writes[i].bytes.rfind(";!", 0) == 0) == queries) out.push_back(line->writes[i].bytes);
        return out;
    }

    size_t from_ = 0;
};

}  // namespace calibration_test
