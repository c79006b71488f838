/*
 * Keeps the line-width names in one table whose position is the code sent to the plotter, so
 * filling, showing and reading the list agree. It also builds the test-strip command and the
 * command lists for the line-width and stroke tests, which callers send in order.
 */
#include "plotter_controls/inkjet.h"

#include <array>
#include <cmath>

#include "platform/controls.h"
#include "platform/process.h"
#include "plotter_controls/device_talk.h"

namespace {

const std::array<const char*, 10> kLineWidths = {"1 - Fine", "2", "3", "4", "5", "6", "7", "8", "9", "10 - Thick"};

}  // namespace

void fill_line_widths(platform::ComboBox& list) {
    for (const char* width : kLineWidths) list.AddItem(width);
}

void show_line_width(platform::ComboBox& list, double code) {
    if (code >= 0 && code <= 9 && code == std::floor(code)) list.set_text(kLineWidths[static_cast<size_t>(code)]);
}

// Matching is exact, so "1" finds nothing and only "1 - Fine" gives 0.
std::optional<int> line_width_code(const std::string& text) {
    for (size_t code = 0; code < kLineWidths.size(); ++code)
        if (text == kLineWidths[code]) return static_cast<int>(code);
    return std::nullopt;
}

std::optional<std::string> test_strip_command(const platform::TextBox& box) {
    const double strip = box_number(box);
    // The range is checked on the box's number before typed_number looks at the text, so an
    // out-of-range value gets only this message.
    if (strip < 1 || strip > 30) {
        platform::MsgBox("Values in cm, Range 1 to 30 only, value entered not saved");
        return std::nullopt;
    }
    auto typed = typed_number(box, "'Test' Strip Length");
    if (!typed) return std::nullopt;
    return "!y" + *typed + ";";
}

std::vector<std::string> line_width_test(const std::string& width_text) {
    std::vector<std::string> out;
    if (auto code = line_width_code(width_text)) out.push_back(device_command("L", *code));
    out.insert(out.end(), {"!B1000;", "SP2;PU0,0;PD0,1000,450,1000,450,0,0,0;PU0,0;",
                           "SP2;PU0,0;PD450,1000;PU0,1000;PD450,0;PU0,0;", "SP0;"});
    return out;
}

std::vector<std::string> stroke_rows(double end, int from, int to, const std::string& prefix) {
    std::vector<std::string> out;
    // For example, end 1200 gives rows at 0, 500 and 1000; with from 0 and to 450 the first row is
    // "PU0,0;PD450,0;".
    for (long y = 0; static_cast<double>(y) <= end; y += 500) {
        const std::string row = std::to_string(y);
        out.push_back(prefix + "PU" + std::to_string(from) + "," + row + ";PD" + std::to_string(to) + "," + row + ";");
    }
    return out;
}
