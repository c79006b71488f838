// libFuzzer target: any bytes as a DXF file. The first byte chooses the options that DXF points
// and texts pass (scale, offsets, sensor, merge, split, the measuring pass).
#include <cstdint>

#include "fuzz_support.h"
#include "plotfiles/dxf_reader.h"

namespace {

void choose_options(uint8_t o) {
    Settings& s = cfg();
    s.scale_plot = o & 1;
    s.merge_nest = (o >> 1) & 1;
    s.split_marker = (o >> 2) & 1;
    s.marker_offset_x = (o >> 3) & 1 ? 10 : 0;
    s.marker_offset_y = (o >> 4) & 1 ? -7 : 0;
    s.use_sensor = (o >> 5) & 1;
    s.split_width = (o >> 6) & 1 ? 10 : 100;
    plotfiles::reader().merge_pass = (o >> 7) & 1 ? 0 : 1;  // the queue's measuring pass
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto choose = [](const uint8_t*& bytes, size_t& left) {
        choose_options(fuzz::option_byte(bytes, left));
    };
    return fuzz::read_input(data, size, "input.dxf", choose, [](const std::string& path) { plotfiles::read_dxf_file(path); });
}
