// libFuzzer target: any bytes as the plotter's answers to the status query, taken in pieces of the
// sizes the input's first byte says, as a plotting log found on disk, as the list of the copies in
// the last-plotted folder (whose lines the kept list and the list of files waiting set aside share),
// as the list of the entries held for the operator and as the record of the plot in flight. The
// status read keeps only what follows the last whole answer; the log keeps at most its last lines,
// each ended; each copy, each held entry and each plot read from its list is written back as it was,
// a listed name taken as a path names a file under the program's drives, never above them, and any
// entry and note (the input cut in two) are read back as they were written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "viewer/run_parsing.h"

namespace {
// The drives of the program, empty: a listed path is looked up there as the lists' readers do.
const std::string& drives() {
    static const std::string root = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "marlo_run_parsing_fuzz";
        std::filesystem::create_directories(p / "c");
        platform::files::set_root(p);
        return p.string() + "/";
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& root = drives();
    const size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string pending;
    uint8_t xoff_held = 0;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        pending += bytes.substr(at, piece);
        viewer::answered_idle(pending, xoff_held);
        if (pending.find('\r') != std::string::npos || xoff_held > 1) std::abort();
    }
    for (size_t kept : {size_t{0}, size_t{1}, size_t{600}}) {
        const std::string log = viewer::last_lines(bytes, kept);
        if (viewer::line_count(log) > kept || (!log.empty() && !log.ends_with("\r\n"))) std::abort();
    }
    for (const auto& [name, stamp] : viewer::parse_copies_list(bytes)) {
        const auto again = viewer::parse_copies_list(viewer::copies_list_line(name, stamp));
        if (again.size() != 1 || again.begin()->first != name || !(again.begin()->second == stamp)) std::abort();
        if (platform::files::host_path(name).lexically_normal().string().rfind(root, 0) != 0) std::abort();
    }
    for (const viewer::HeldEntry& held : viewer::parse_held_list(bytes)) {
        if (held.entry.empty() || viewer::parse_held_list(viewer::held_list_line(held)) != std::vector{held}) std::abort();
    }
    for (const viewer::JobRecord& job : viewer::parse_job_records(bytes)) {
        if (viewer::parse_job_records(viewer::job_record_line(job)) != std::vector{job}) std::abort();
    }
    const size_t cut = bytes.empty() ? 0 : piece % bytes.size();
    const viewer::HeldEntry written{std::string(bytes.substr(cut)), std::string(bytes.substr(0, cut))};
    const auto read = viewer::parse_held_list(viewer::held_list_line(written));
    if (read != (written.entry.empty() ? std::vector<viewer::HeldEntry>{} : std::vector{written})) std::abort();
    return 0;
}
