// Reading a DXF drawing into the vector store.
#pragma once
#include <string>

#include "plotfiles/reader.h"

namespace plotfiles {

// Reads the whole DXF file (Windows-style path), as the queue window calls it: the store is
// emptied first unless files are merged, then the file's drawing is appended.
inline void read_dxf_file(const std::string& path) { reader().read_dxf_file(path); }

}  // namespace plotfiles
