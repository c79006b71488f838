// libFuzzer target: any bytes as they may come on the second port, and as a scan file. The first
// byte chooses the digitiser's packet form and how the bytes are cut into chunks, so that records
// and packets split anywhere are reached; every record and point must come out whole or not at
// all.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scanner/packets.h"
#include "scanner/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] & 1 ? 2 : 0;
    const size_t chunk = (data[0] >> 1) % 16 + 1;
    const int64_t gap = (data[0] >> 5) * 400;  // some chunks come after a partial record went stale
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    RecordAssembler records;
    PacketDecoder digitiser;
    int64_t now = 0;
    for (size_t at = 0; at < bytes.size(); at += chunk, now += gap) {
        std::string_view part = bytes.substr(at, chunk);
        for (const ScanRecord& r : records.take(part, now)) {
            if (r.code > 9) std::abort();
            if (auto p = scan_point(r)) {
                if (scan_file_line(*p).empty()) std::abort();
            }
        }
        for (const DigitiserInput& in : digitiser.take(part, mode))
            if (in.draw && (in.x < 0 || in.y < 0 || in.x > 255 * 128 || in.y > 255 * 128)) std::abort();
    }
    for (const ScanPoint& p : read_scan_points(bytes))
        if (p.code > 255) std::abort();
    return 0;
}
