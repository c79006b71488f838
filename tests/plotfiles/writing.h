// Writing the plot stream the way the plot run does: new-installation settings, the viewer's
// values and the resets of a "Plot" press, then the stream as its lines.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/form1.h"
#include "platform/runtime.h"
#include "plotfiles/writer.h"
#include "support/test_runtime.h"
#include "viewer/form13.h"

namespace plotfiles_test {

using Lines = std::vector<std::string>;

inline const char* const kPlotStream = "C:\\marlo\\plot.tmp";

struct WriterRun {
    TestRuntime rt;
    Form13& viewer = forms::get<Form13>();
    Form1& main_window = forms::get<Form1>();
    plotfiles::Writer& w = plotfiles::writer();

    explicit WriterRun(int model = 1) {
        // The viewer is open while a plot is written; its set-up comes before the test's settings.
        viewer.load();
        set_new_installation_defaults(cfg());
        cfg().plotter_model = static_cast<int16_t>(model);
        viewer.frame_break = 0;
        press_plot();
    }

    // What a "Plot" press resets before the stream is written.
    void press_plot() {
        viewer.frames_made = 0;
        main_window.sp_keep = 100;
        w.reset_for_plot();
    }

    // Fills the store with records ("PU,0,0", "SP,1,0").
    void store(const std::vector<std::string>& records) const {
        auto& s = plotfiles::vector_store();
        s.vector_count = 0;
        for (const auto& r : records) {
            const size_t a = r.find(','), b = r.find(',', a + 1);
            s.store_vector(plotfiles::command_code(r.substr(0, a)), std::stoi(r.substr(a + 1, b - a - 1)),
                           std::stoi(r.substr(b + 1)));
        }
    }

    // Writes the stream and returns its lines; every line must end in CR LF.
    Lines write() {
        EXPECT_TRUE(w.write_plot_output(kPlotStream));
        return lines(rt.read_file(kPlotStream));
    }
    Lines write(const std::vector<std::string>& records) {
        store(records);
        return write();
    }

    static Lines lines(const std::string& text) {
        Lines out;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
                out.push_back(text.substr(start));
                break;
            }
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }
};

}  // namespace plotfiles_test
