// The digitiser tablet's input on the second port. With `digitiser_mode` 2 it sends five-byte
// packets: a header above 128 (153 to 156 for buttons 1 to 4), then X and Y each as a low and a
// high part of 127. Any other mode is the text form: a character above "9", X up to the next
// ",", Y up to the following "," (or the line's end).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DigitiserInput {
    std::string text;   // what the viewer's "Digitizer Input" box shows: button "," X "," Y
    bool draw = false;  // packets draw a line to their point; the text form does not
    int32_t x = 0;
    int32_t y = 0;
    int32_t color = 0;  // 0x00BBGGRR, by the button
};

// Decodes the bytes as they come, every complete packet of a chunk in turn (a packet cut by a
// chunk's end is completed by the next). A packet equal to the last one accepted is a repeat of
// the same press and is dropped. A data byte above 128 is the header of a packet whose start
// was lost: decoding starts again there.
class PacketDecoder {
public:
    static constexpr size_t kLongestText = 64;

    std::vector<DigitiserInput> take(std::string_view bytes, uint8_t mode);

private:
    void take_packets(std::vector<DigitiserInput>& out);
    void take_texts(std::vector<DigitiserInput>& out);

    std::string pending_;
    std::array<uint8_t, 5> previous_{};
    bool have_previous_ = false;
};
