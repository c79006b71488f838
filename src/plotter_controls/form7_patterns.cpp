// The test patterns of the "Plotter Controls" dialog: each pushes the changed values it depends on
// to the plotter (without storing them), plots plain strokes and parks the pen, so the operator can
// judge head offsets, line match, line width and cap position before saving.
#include "core/firmware.h"
#include "core/link.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form40.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/inkjet.h"

namespace {

// Widths beyond this many mm are no plotter's: a test of them would plot rows without end.
constexpr double kWidestPlot = 10000;

struct Stroke {
    int from, to;
};

bool refillable_firmware() { return ver_from(80.0, 85.0); }

void add(std::vector<std::string>& to, const std::optional<std::string>& command) {
    if (command) to.push_back(*command);
}

void add(std::vector<std::string>& to, const std::vector<std::string>& commands) {
    to.insert(to.end(), commands.begin(), commands.end());
}

}  // namespace

void Form7::plot_test(std::vector<std::string> pushed, const std::vector<std::string>& strokes) {
    pushed.insert(pushed.end(), strokes.begin(), strokes.end());
    pushed.push_back("PU0,0;SP0;");
    send_to_device(pushed);
}

// "Test Offset" of head 2, 3 or 4: 41 strokes, where that head prints.
void Form7::test_head_offset(int head) {
    if (!device_port_ready()) return;
    std::vector<std::string> pushed;
    if (edge_offset_changed == 1) add(pushed, edge_offset_command(10));
    if (line_match_changed == 1) add(pushed, line_match_commands());
    if (head_offsets_changed == 1)
        add(pushed, commands_of({head2_command(), device_command("X", 0),
                                 head_count() >= 3 ? head3_command() : std::nullopt,
                                 head == 4 && head_count() == 4 ? head4_command() : std::nullopt}));
    Stroke stroke{250, 750};
    if (head == 2 && refillable_firmware()) stroke = {0, 1400};
    if (head == 3) stroke = {750, 1250};
    if (head == 4) stroke = {1250, 1750};
    plot_test(pushed, stroke_rows(20000, stroke.from, stroke.to));
}

namespace {

// The rows of the line-match tests run the plot width less 60 mm (an empty width, as any below
// 60 mm, gives none); nothing when the width is no number of a plotter's size.
std::optional<double> line_match_end(const std::string& plot_width) {
    if (platform::trim(plot_width).empty()) return -2400.0;
    if (!platform::is_plain_number(plot_width) || platform::Val(plot_width) > kWidestPlot) {
        platform::MsgBox("The Plot Width must be a number in mm, up to 10000");
        return std::nullopt;
    }
    return platform::Val(plot_width) * 40 - 2400;
}

}  // namespace

// What the line-match tests push: the head offsets they were given, then the extra-wide value, the
// edge offset (held to its minimum), the feed speed and the line match, each group only when
// changed; a pushed group is no longer marked, so the save does not send it again (an edge offset
// refused stays marked).
std::vector<std::string> Form7::line_match_push(const std::vector<std::string>& head_offsets, int smallest_edge) {
    std::vector<std::string> pushed;
    if (head_offsets_changed == 1) {
        add(pushed, head_offsets);
        head_offsets_changed = 0;
    }
    if (extra_wide_changed == 1) {
        add(pushed, extra_wide_command());
        extra_wide_changed = 0;
    }
    if (edge_offset_changed == 1) {
        if (auto edge = edge_offset_command(smallest_edge)) {
            pushed.push_back(*edge);
            edge_offset_changed = 0;
        }
    }
    if (feed_speed_changed == 1) {
        add(pushed, feed_speed_command());
        feed_speed_changed = 0;
    }
    if (line_match_changed == 1) {
        add(pushed, line_match_commands());
        line_match_changed = 0;
    }
    return pushed;
}

// "Test Single".
void Form7::Command4_Click() {
    if (!device_port_ready()) return;
    auto end = line_match_end(Text8.text());
    if (!end) return;
    const std::vector<std::string> pushed = line_match_push(commands_of({head2_command(), device_command("X", 0)}), 10);
    Stroke stroke{1016, 2016};
    if (refillable_firmware()) {
        stroke = Option13.value() ? Stroke{4300, 8500} : Option8.value() ? Stroke{2800, 5600} : Stroke{1400, 2800};
    } else if (Option8.value()) {
        stroke = {2016, 4016};
    }
    plot_test(pushed, stroke_rows(*end, stroke.from, stroke.to));
}

// The line-offset "Test": every head's offset, and the plotter told to print the offset lines.
void Form7::Command8_Click() {
    if (!device_port_ready()) return;
    auto end = line_match_end(Text8.text());
    if (!end) return;
    std::vector<std::string> pushed =
        line_match_push(commands_of({head2_command(), head3_command(), head4_command()}), 3);
    pushed.push_back("!\xA3" "1;");  // the pound sign of code page 1252, one byte
    Stroke stroke{1016, 3016};
    if (refillable_firmware()) {
        stroke = Option13.value() ? Stroke{4300, 12700} : Option8.value() ? Stroke{2800, 8400} : Stroke{1400, 4200};
    } else if (Option16.value()) {
        stroke = {3050, 9016};
    } else if (Option8.value()) {
        stroke = {2016, 6016};
    } else if (Option17.value()) {
        stroke = {4050, 12016};
    }
    plot_test(pushed, stroke_rows(*end, stroke.from, stroke.to));
}

// The line-width "Test".
void Form7::Command5_Click() {
    line_width_changed = 1;
    send_to_device(line_width_test(Combo3.text()));
}

// The cap "Test": the carriage to the cap position in the box, once there is one: a position the
// plotter never gave would move the cap it holds.
void Form7::Command3_Click() {
    if (cap_known != 1) {
        platform::MsgBox("The Cap Position was not read from the Plotter, enter it first (Range = 1-99)");
        return;
    }
    if (auto cap = cap_command()) send_to_device({*cap});
}

void Form7::Command7_Click() { forms::get<Form40>().show(); }
