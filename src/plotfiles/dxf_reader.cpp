// The DXF reader. Until it reads the drawing, a DXF file leaves the store empty and the operator is
// told, so that no earlier drawing is shown or plotted in its place.
#include "plotfiles/dxf_reader.h"

#include "platform/process.h"
#include "plotfiles/reader.h"

namespace plotfiles {

void read_dxf_file(const std::string& path) {
    Reader& r = reader();
    vector_store().vector_count = 0;
    r.advance_offset = r.advance_extent_x = r.file_extent_x = r.total_extent_x = r.total_extent_y = 0;
    if (window_links().show_info) {
        window_links().show_info(InfoLabel::Format, "None");
        window_links().show_info(InfoLabel::Resolution, "None");
    }
    platform::MsgBox("Reading DXF files is not available in this version yet: " + path);
}

}  // namespace plotfiles
