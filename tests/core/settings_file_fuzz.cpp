// libFuzzer target: any bytes as the settings file. A file the reader takes is saved and read
// back to the same values, and the saved text reads and saves to itself; a file it refuses is
// kept whole as the ".bad" file beside the new one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/config_file.h"
#include "plotfiles/fuzz_support.h"

namespace {

const char* const kFile = "C:\\fuzz\\marloc.cfg";

std::string file_bytes(const std::string& path) {
    try {
        return platform::files::read_bytes(path);
    } catch (const std::exception&) {
        return "(none)";
    }
}

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzRun run;
    config_file().fig_file_name = kFile;
    cfg().user_files_folder = "C:\\fuzz\\user_files";
    platform::files::write_bytes_atomic(kFile, std::string(reinterpret_cast<const char*>(data), size));
    if (!read_config()) {
        require(file_bytes(std::string(kFile) + ".bad") == std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    const Settings first = cfg();
    save_config();
    const std::string saved = file_bytes(kFile);
    cfg() = Settings{};
    cfg().user_files_folder = first.user_files_folder;
    require(read_config());
    require(cfg().scale_factor == first.scale_factor && cfg().xadjust_factor == first.xadjust_factor &&
            cfg().skew_error == first.skew_error);
    save_config();
    require(file_bytes(kFile) == saved);
    return 0;
}
