// What the fuzz targets of the readers share: a run of the program in a folder of its own, whose
// operator answers every message with OK and keeps nothing, however long the run.
#pragma once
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

namespace fuzz {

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
        s.split_width = 100;
        s.circle_min_vectors = 4;
        s.circle_max_vectors = 10;
        s.circle_max_diameter = 10;
    }
    ~FuzzRun() {
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Writes the input as the file C:\fuzz\<name> and gives its path as the program names it.
    std::string input(const std::string& name, const uint8_t* data, size_t size) const {
        std::ofstream(root / "c" / "fuzz" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return "C:\\fuzz\\" + name;
    }
    std::filesystem::path root;
    std::unique_ptr<platform::Runtime> runtime;
};

// Takes the next byte off the input, to choose options with; 0 when none is left.
inline uint8_t option_byte(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

// `choose` takes the option bytes off the input; the rest is the file `name`, which `read` reads
// after the resets the queue window makes before each file; the store is then read back whole.
template <class Choose, class Read>
int read_input(const uint8_t* data, size_t size, const char* name, Choose choose, Read read) {
    static FuzzRun run;
    choose(data, size);
    const std::string path = run.input(name, data, size);
    auto& reader = plotfiles::reader();
    reader.reset_current_pen();
    reader.reset_reading_for_file();
    read(path);
    auto& store = plotfiles::vector_store();
    for (store.vector_read_index = 0; store.vector_read_index < store.vector_count;) store.next_vector();
    return 0;
}

}  // namespace fuzz
