// libFuzzer target: any bytes as the vector store of a plot written with frame breaks. The first
// four bytes choose the model, the frame length, the turning and mirroring, the orderings, the
// backlash and the start frame; every nine bytes after them are one Vector (a command and x, y
// within the plotter's reach of 50 m). The stream is written whole, with its frames.
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "core/config_file.h"
#include "core/form1.h"
#include "fuzz_support.h"
#include "plotfiles/writer.h"
#include "viewer/form13.h"

namespace {

constexpr int32_t kReach = 2000000;  // plotter units: 50 m

int32_t within_reach(const uint8_t* p) {
    int32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v % kReach;
}

void choose(const uint8_t*& data, size_t& size) {
    Settings& s = cfg();
    set_new_installation_defaults(s);
    const uint8_t a = fuzz::option_byte(data, size), b = fuzz::option_byte(data, size);
    const uint8_t c = fuzz::option_byte(data, size), d = fuzz::option_byte(data, size);
    s.plotter_model = static_cast<int16_t>(1 + a % 6);
    s.blade_type = (a >> 3) & 3;
    s.frame_break_length = 400 + 400 * b;  // 10 mm to 2.5 m
    s.flip_x = c & 1;
    s.motion_optimize = (c >> 1) & 1;
    s.pen_before_knife = (c >> 2) & 1;
    s.substitute_punch = static_cast<uint8_t>((c >> 3) & 3 ? ((c >> 3) & 3) - 1 : 0);
    s.hys_x_correction = (c >> 5) & 1 ? 8 : 0;
    s.hys_y_correction_pos = (c >> 6) & 1 ? 4 : 0;
    s.frame_pause = 0;
    Form13& viewer = forms::get<Form13>();
    viewer.rotate = (d & 1) ? 1 : 0;
    viewer.turn_length = 40 * (1000 + 100 * ((d >> 1) & 7));
    viewer.turn_width = 40000;
    viewer.start_point = (d >> 4) & 3;
    viewer.frame_break = 255;
    viewer.frames_made = 0;
    forms::get<Form1>().sp_keep = 100;
    plotfiles::writer().reset_for_plot();
}

void store(const uint8_t* data, size_t size) {
    static const plotfiles::Cmd commands[] = {plotfiles::cmd::PU,    plotfiles::cmd::PD,    plotfiles::cmd::PD,
                                              plotfiles::cmd::SP,    plotfiles::cmd::Punch, plotfiles::cmd::FeedA,
                                              plotfiles::cmd::FeedB, plotfiles::cmd::FeedG, plotfiles::cmd::EndOfFile};
    auto& s = plotfiles::vector_store();
    s.vector_count = 0;
    for (; size >= 9; data += 9, size -= 9)
        s.store_vector(commands[data[0] % std::size(commands)], within_reach(data + 1), within_reach(data + 5));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzRun run;
    static const bool viewer_open = [] {
        std::filesystem::create_directories(run.root / "c" / "marlo");
        platform::files::set_current_directory("C:\\marlo\\");
        platform::files::install_files(std::filesystem::path(MARLO_SOURCE_DIR) / "data", "C:\\marlo");
        forms::get<Form13>().load();
        return true;
    }();
    (void)viewer_open;
    choose(data, size);
    store(data, size);
    plotfiles::write_plot_output("C:\\marlo\\plot.tmp");
    return 0;
}
