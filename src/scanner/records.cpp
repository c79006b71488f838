/*
 * Parses scanner records and the scan file. RecordAssembler::take gathers bytes into line_ until
 * an LF, then finish splits the line at commas and CRs into up to three fields. scan_point turns a
 * record's texts into a point whose scaled values fit in 32 bits, scan_file_line writes it with X
 * times 8 and Y times 10, and read_scan_points reads such lines back, skipping any that do not
 * parse.
 */
#include "scanner/records.h"

#include <limits>

#include "platform/convert.h"

namespace {

bool all_digits(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// The nearest whole number of a text's leading number, when it lies within [low, high].
std::optional<int32_t> whole_value(std::string_view text, double low, double high) {
    // Val reads the text's leading number and round_half_even rounds it, so 2.5 gives 2 and 3.5
    // gives 4; the negated test also rejects a NaN.
    double v = platform::round_half_even(platform::Val(text));
    if (!(v >= low && v <= high)) return std::nullopt;
    return static_cast<int32_t>(v);
}

constexpr double kInt32Max = std::numeric_limits<int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();

}  // namespace

std::vector<ScanRecord> RecordAssembler::take(std::string_view bytes, int64_t now_ms) {
    std::vector<ScanRecord> done;
    if (bytes.empty()) return done;
    // A partial record left more than kStaleMs before these bytes is dropped, e.g. bytes at 5000
    // ms after a partial record last fed at 3500 ms.
    if (partial() && now_ms - last_ms_ > kStaleMs) clear();
    last_ms_ = now_ms;
    for (char c : bytes) {
        if (c == '\n') {
            if (auto r = finish()) done.push_back(std::move(*r));
            clear();
        } else if (line_.size() < kLongest && !overlong_) {
            line_ += c;
        } else {
            // A byte past kLongest empties the line and sets overlong_, so everything up to the
            // next LF is discarded and finish returns nothing for that line.
            line_.clear();
            overlong_ = true;
        }
    }
    return done;
}

void RecordAssembler::clear() {
    line_.clear();
    overlong_ = false;
}

std::optional<ScanRecord> RecordAssembler::finish() const {
    if (overlong_) return std::nullopt;
    std::string fields[3];
    size_t index = 0;
    for (char c : line_) {
        if (c == '\r' || c == ',') {
            ++index;
        } else if (index < 3) {
            fields[index] += c;
        }
    }
    if (!all_digits(fields[0])) return std::nullopt;
    ScanRecord r;
    // Only the last digit of the code field is kept, so "15" gives code 5.
    r.code = static_cast<uint8_t>(fields[0].back() - '0');
    r.x_text = std::move(fields[1]);
    r.y_text = std::move(fields[2]);
    return r;
}

std::optional<ScanPoint> scan_point(const ScanRecord& r) {
    // Anything but a number is line noise (the digitiser's bytes amid a record).
    for (const std::string* t : {&r.x_text, &r.y_text})
        if (!t->empty() && !platform::is_plain_number(*t)) return std::nullopt;
    // The bounds are the 32-bit limits divided by the factors scan_file_line applies, so x * 8 and
    // y * 10 cannot overflow.
    auto x = whole_value(r.x_text, kInt32Min / 8, kInt32Max / 8);
    auto y = whole_value(r.y_text, kInt32Min / 10, kInt32Max / 10);
    if (!x || !y) return std::nullopt;
    return ScanPoint{r.code, *x, *y};
}

std::string scan_file_line(const ScanPoint& p) {
    return std::to_string(p.code) + "," + std::to_string(p.x * 8) + "," + std::to_string(p.y * 10) + "\r\n";
}

std::vector<ScanPoint> read_scan_points(std::string_view text) {
    std::vector<ScanPoint> points;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        size_t c1 = line.find(','), c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
        // Exactly two commas are required; a line with one or with three is skipped.
        if (c2 == std::string_view::npos || line.find(',', c2 + 1) != std::string_view::npos) continue;
        std::string code = platform::trim(line.substr(0, c1));
        std::string_view x = line.substr(c1 + 1, c2 - c1 - 1), y = line.substr(c2 + 1);
        auto vcode = whole_value(code, 0, 255);
        auto vx = whole_value(x, kInt32Min, kInt32Max);
        auto vy = whole_value(y, kInt32Min, kInt32Max);
        if (!all_digits(code) || !vcode || !platform::is_plain_number(x) || !platform::is_plain_number(y) || !vx || !vy)
            continue;
        points.push_back({static_cast<uint8_t>(*vcode), *vx, *vy});
    }
    return points;
}
