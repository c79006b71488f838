// Reading one file into the vector store several times in a run of the program of its own, as
// the queue window reads it: the time of each read.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/scripted_host.h"
#include "plotfiles/reader.h"

namespace bench {

// `read` reads the file (a Windows-style path under `root`); `vectors` is what the last read
// stored. A message shown is printed.
inline std::vector<double> timed_reads(const std::filesystem::path& root, int runs,
                                       const std::function<void()>& read, int32_t& vectors) {
    platform::files::set_root(root);
    auto host = std::make_unique<platform::ScriptedHost>();
    host->allow_ok_messages(true);
    platform::ScriptedHost& shown = *host;
    platform::Runtime runtime(std::move(host), std::make_unique<platform::RealClock>());
    auto& reader = plotfiles::reader();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        reader.reset_current_pen();
        reader.reset_reading_for_file();
        auto start = Clock::now();
        read();
        times.push_back(seconds_since(start));
    }
    vectors = plotfiles::vector_store().vector_count;
    if (!shown.messages().empty()) std::printf("message: %s\n", shown.messages().back().c_str());
    return times;
}

}  // namespace bench
