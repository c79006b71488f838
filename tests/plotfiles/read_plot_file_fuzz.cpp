// libFuzzer target: any bytes as a plot file. The first two bytes choose the reading options so
// that every path of the point cleaning, the punches, the notches and the merge is reached.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "plotfiles/reader.h"

namespace {

// Answers every message with OK and keeps nothing, however long the run.
class QuietHost : public platform::Host {
public:
    int message_box(const std::string&, int, const std::string&) override { return platform::vbOK; }
    std::string input_box(const std::string&, const std::string&, const std::string&) override { return ""; }
    void beep() override {}
    bool open_text_file(const std::string&) override { return false; }
    bool start_program(const std::string&) override { return false; }
    void popup_menu(platform::MenuItem&) override {}
    void form_shown(platform::Form&) override {}
    void form_hidden(platform::Form&) override {}
    void run_modal(platform::Form&) override {}
};

struct FuzzRun {
    FuzzRun() {
        root = std::filesystem::temp_directory_path() / ("marlo_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "c" / "fuzz");
        platform::files::set_root(root);
        runtime = std::make_unique<platform::Runtime>(std::make_unique<QuietHost>(),
                                                      std::make_unique<platform::VirtualClock>());
        Settings& s = cfg();
        s.very_close_distance = 4;
        s.point_removal_distance = 220;
        s.point_removal_angle_limit = 15;
        s.scale_factor = 0.5;
        s.marker_space = 5;
        s.line_type_gap = s.line_type_length = 200;
        s.drill_hole_size = 3;
        s.sensor_mark_1 = 42;
        s.sensor_mark_2 = 95;
        s.circle_min_vectors = 4;
        s.circle_max_vectors = 10;
        s.circle_max_diameter = 10;
    }
    ~FuzzRun() {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::unique_ptr<platform::Runtime> runtime;
};

void choose_options(uint8_t o) {
    Settings& s = cfg();
    s.point_removal = o & 1;
    s.redundant_points_remove = (o >> 1) & 1;
    s.very_close_removal = (o >> 2) & 1;
    s.knife_lift_remove = (o >> 3) & 1;
    s.merge_nest = (o >> 4) & 1;
    s.scale_plot = (o >> 5) & 1;
    s.substitute_punch = static_cast<uint8_t>((o >> 6) & 1 ? 2 : 0);
    s.plotter_model = static_cast<int16_t>((o >> 7) & 1 ? 5 : 1);
    s.change_drill_tool = (o & 0x41) == 0x41;
    s.blade_type = (o & 0x81) == 0x81;
    s.use_sensor = (o & 0x22) == 0x22;
    s.marker_offset_x = (o & 0x24) == 0x24 ? 10 : 0;
    plotfiles::reader().pads_text_punch = (o & 0x90) == 0x90;
}

// Line notches and the detection of drill holes and their crosses.
void choose_notch_and_punch_options(uint8_t o) {
    Settings& s = cfg();
    s.remove_line_notch = o & 1;
    s.replace_line_notches = (o >> 1) & 1;
    s.notch_replace_at_end = (o >> 2) & 1;
    if ((o >> 3) & 1) s.substitute_punch = 1;
    s.remove_cross_in_drill = (o >> 4) & 1;
    s.punch_cross_style = (o >> 5) & 1;
    s.no_punch = (o >> 6) & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRun run;
    if (size > 0) {
        choose_options(data[0]);
        ++data;
        --size;
    }
    if (size > 0) {
        choose_notch_and_punch_options(data[0]);
        ++data;
        --size;
    }
    std::ofstream(run.root / "c" / "fuzz" / "input.plt", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto& reader = plotfiles::reader();
    reader.reset_current_pen();
    reader.reset_reading_for_file();
    reader.read_plot_file("C:\\fuzz\\input.plt");
    auto& store = plotfiles::vector_store();
    for (store.vector_read_index = 0; store.vector_read_index < store.vector_count;) store.next_vector();
    return 0;
}
