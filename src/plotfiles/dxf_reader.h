// Reading a DXF file into the vector store.
#pragma once
#include <string>

namespace plotfiles {

// Reads the whole DXF file (Windows-style path); the store is always emptied first.
void read_dxf_file(const std::string& path);

}  // namespace plotfiles
