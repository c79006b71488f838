// The bytes a device has sent towards the host, each with the time it leaves the device.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emulator {

class Outbox {
public:
    // Bytes leaving at `due`, after whatever leaves at the same time or earlier.
    void send(std::string_view bytes, int64_t due);
    bool has(int64_t now_ms) const { return !out_.empty() && out_.front().first <= now_ms; }
    // Everything that has left up to now, in order.
    std::string take(int64_t now_ms);
    void clear() { out_.clear(); }
    // Drops what has not left by now (the device stopped sending it).
    void drop_after(int64_t now_ms);
    // What has left up to now from two devices on one line, in the order it left.
    static std::string take_merged(Outbox& a, Outbox& b, int64_t now_ms);

private:
    std::vector<std::pair<int64_t, char>> out_;  // ordered by the time they leave
};

}  // namespace emulator
