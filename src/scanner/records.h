// The scanner's records as they arrive on the second port, and the scan file's lines as the scan
// window reads them back. Nothing here touches a window or a port, so both readers are fuzzed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One record: code "," x "," y, ended by LF (a CR before it is a separator like ",").
struct ScanRecord {
    uint8_t code = 0;    // the last digit of the code field
    std::string x_text;  // field 1 as received
    std::string y_text;  // field 2 as received
};

// Assembles records from the bytes as they come, across any number of ticks, without waiting for
// the rest of a record. A partial record that has had no byte for kStaleMs is dropped when more
// bytes come (its rest was lost); so is a line longer than any record, and a record whose code
// field is empty or not all digits (line noise, or the digitiser's bytes).
class RecordAssembler {
public:
    static constexpr int64_t kStaleMs = 1000;
    static constexpr size_t kLongest = 64;

    // The records that the bytes arriving at now_ms complete, in order.
    std::vector<ScanRecord> take(std::string_view bytes, int64_t now_ms);
    // Forgets a partial record (a new scan starts).
    void clear();
    bool partial() const { return !line_.empty() || overlong_; }

private:
    std::optional<ScanRecord> finish() const;

    std::string line_;      // the record so far, without its LF
    bool overlong_ = false; // dropping until the next LF
    int64_t last_ms_ = 0;
};

// A record's point: X and Y as the nearest whole numbers (halves to even, an empty text is 0).
// Nothing when a value is not a number, or not one the scan file can hold (X times 8 and Y times
// 10 within 32 bits).
struct ScanPoint {
    uint8_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
};
std::optional<ScanPoint> scan_point(const ScanRecord& r);

// The scan file's line of a point: code "," X*8 "," Y*10, CR LF.
std::string scan_file_line(const ScanPoint& p);

// The points of the scan file's text, one a line: code (0 to 255), X and Y (32-bit) separated by
// ","; a line that is not of that form is skipped.
std::vector<ScanPoint> read_scan_points(std::string_view text);
