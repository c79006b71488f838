/*
 * Turns the digitiser's bytes into inputs for the viewer. take appends each chunk to pending_ and
 * parses it by mode: either five-byte binary packets, decoded into a point, a colour and a text,
 * or text records of a button character, X and Y. Each parser consumes only complete records and
 * leaves the rest in pending_ for the next chunk.
 */
#include "scanner/packets.h"

#include <algorithm>

namespace {

constexpr uint8_t kLastData = 128;  // a header is above this

struct Button {
    uint8_t header;
    const char* text;
    int32_t color;
};
constexpr Button kButtons[] = {
    {153, "1", 0xFF0000},  // blue
    {154, "2", 0xFFFFFF},  // white
    {155, "3", 0x00FFFF},  // yellow
    {156, "4", 0x00FF00},  // green
};

DigitiserInput decode(const std::array<uint8_t, 5>& p) {
    DigitiserInput in;
    in.draw = true;
    // Each coordinate is low + 127 * high; for example bytes 10 and 2 give 10 + 254 = 264.
    in.x = p[1] + 127 * p[2];
    in.y = p[3] + 127 * p[4];
    std::string button;
    // A header above 128 that is not in the table leaves the button text empty and the colour 0,
    // giving a text such as ",264,5".
    for (const Button& b : kButtons)
        if (b.header == p[0]) {
            button = b.text;
            in.color = b.color;
        }
    in.text = button + "," + std::to_string(in.x) + "," + std::to_string(in.y);
    return in;
}

}  // namespace

std::vector<DigitiserInput> PacketDecoder::take(std::string_view bytes, uint8_t mode) {
    std::vector<DigitiserInput> out;
    pending_ += bytes;
    if (mode == 2) {
        take_packets(out);
    } else {
        take_texts(out);
    }
    return out;
}

void PacketDecoder::take_packets(std::vector<DigitiserInput>& out) {
    size_t at = 0;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(pending_[at + i]); };
    while (pending_.size() - at >= 5) {
        if (byte(0) <= kLastData) {
            ++at;
            continue;
        }
        bool cut_short = false;
        // A later byte above 128 means this packet was cut short; stepping one byte lets the loop
        // resume at that later header.
        for (size_t i = 1; i < 5; ++i) cut_short = cut_short || byte(i) > kLastData;
        if (cut_short) {
            ++at;
            continue;
        }
        std::array<uint8_t, 5> packet{byte(0), byte(1), byte(2), byte(3), byte(4)};
        at += 5;
        if (have_previous_ && packet == previous_) continue;
        previous_ = packet;
        have_previous_ = true;
        out.push_back(decode(packet));
    }
    // Fewer than five bytes can remain after the loop, and they stay for the next chunk.
    pending_.erase(0, at);
}

void PacketDecoder::take_texts(std::vector<DigitiserInput>& out) {
    for (;;) {
        // Every byte up to '9' is skipped; the first byte above it is taken as the button
        // character.
        size_t start = 0;
        while (start < pending_.size() && static_cast<uint8_t>(pending_[start]) <= '9') ++start;
        pending_.erase(0, start);
        if (pending_.empty()) return;
        std::string_view head(pending_.data(), std::min(pending_.size(), kLongestText));
        size_t x_end = head.find(',', 1);
        // The button is one character, so the search for X's comma starts at index 1; Y ends at a
        // comma, CR or LF.
        size_t y_end = x_end == std::string::npos ? x_end : head.find_first_of(",\r\n", x_end + 1);
        if (y_end == std::string::npos) {
            if (pending_.size() < kLongestText) return;  // the rest is still to come
            pending_.erase(0, 1);                        // too long for a record: none starts here
            continue;
        }
        DigitiserInput in;
        in.text = pending_.substr(0, 1) + "," + pending_.substr(1, x_end - 1) + "," +
                  pending_.substr(x_end + 1, y_end - x_end - 1);
        out.push_back(std::move(in));
        pending_.erase(0, y_end + 1);
    }
}
