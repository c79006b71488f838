// A run of the program with the Vizor window on a canvas of 15000 by 9000 window units, a frame of
// 1000 by 1600 mm and the plot files of the test in "C:\marlo_plot_files".
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "plotfiles/reading.h"
#include "plotfiles/vector_store.h"
#include "support/start_up.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace viewer_test {

inline const char* const kPlotFolder = "C:\\marlo_plot_files";

// A line of the drawing in window units, and its colour.
struct Drawn {
    double x1, y1, x2, y2;
    int32_t color;
    bool operator==(const Drawn&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Drawn& d) {
    return o << "(" << d.x1 << "," << d.y1 << ")-(" << d.x2 << "," << d.y2 << ") colour " << d.color;
}

// The frame and the queue folder the viewer tests work with.
inline void viewer_settings(Settings& s) {
    s.frame_width = 1000;
    s.frame_length = 1600;
    s.frame_break_length = 20000;
    s.plot_folder = kPlotFolder;
}

struct ViewerRun {
    TestRuntime rt;
    Form13& viewer = forms::get<Form13>();
    Form8& queue = forms::get<Form8>();

    explicit ViewerRun(const std::function<void(Settings&)>& change = {}) {
        platform::files::make_folders(kPlotFolder);
        write_settings_file(rt, [&](Settings& s) {
            s.plotter_model = 1;
            s.plotter1_port = 99;
            viewer_settings(s);
            if (change) change(s);
        });
        EXPECT_FALSE(start_marlo(rt));
        set_canvas(920, 600);  // W 15000 (the canvas begins at 1200), H 9000
    }

    void set_canvas(int width_px, int height_px) {
        rt.event([&] { viewer.Picture1.set_client_size(width_px, height_px); });
    }

    // Writes a plot file into the queue folder.
    void plot_file(const std::string& name, const std::string& bytes) const {
        rt.write_file(std::string(kPlotFolder) + "\\" + name, bytes);
    }

    // Queues the entries and shows them with "Show File's".
    void show(const std::vector<std::string>& entries) {
        rt.event([&] {
            queue.load();
            queue.List1.Clear();
            for (const auto& e : entries) queue.List1.AddItem(e);
            queue.Command2.click();
        });
    }

    // The lines drawn since the last clear, optionally of one colour only.
    std::vector<Drawn> lines(int32_t colour = -1) const {
        std::vector<Drawn> out;
        for (const auto& op : viewer.Picture1.ops())
            if (op.kind == platform::DrawOp::Kind::Line && (colour < 0 || op.color == colour))
                out.push_back({op.x1, op.y1, op.x2, op.y2, op.color});
        return out;
    }
};

// The stored Vectors as records ("PD,40000,0").
using plotfiles_test::stored;

}  // namespace viewer_test
