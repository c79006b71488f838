// Plot order and tool groups: two re-orderings of the plot stream that the writer's small writers
// divert the pen moves to. Motion Optimization collects polylines and writes them nearest first,
// so that the knife travels less; the tool groups write everything of tool 2 (the pen) in a
// frame before everything of tool 1 (the knife).
#include "plotfiles/nearest_first.h"
#include "plotfiles/writer.h"

namespace plotfiles {

// ---- Motion Optimization ----------------------------------------------------------------------

// A pen-down or punch with no polyline open (none yet in this batch) opens one with a pen-up to
// the last point collected, so it still draws from where the stream had the pen.
void Writer::collect_polyline(Cmd command, int32_t x, int32_t y) {
    if (command == cmd::PU) {
        polyline_begin_.push_back(static_cast<uint32_t>(polyline_entries_.size()));
    } else if (command == cmd::PD || command == cmd::Punch) {
        if (polyline_begin_.empty()) {
            polyline_begin_.push_back(static_cast<uint32_t>(polyline_entries_.size()));
            polyline_entries_.push_back(Record{cmd::PU, collected_x_, collected_y_});
        }
    } else {
        return;
    }
    polyline_entries_.push_back(Record{command, x, y});
    collected_x_ = x;
    collected_y_ = y;
}

// Every polyline collected is written, however far away it starts.
void Writer::order_polylines() {
    const size_t count = polyline_begin_.size();
    if (count == 0) return;
    auto end_of = [&](size_t p) { return p + 1 < count ? polyline_begin_[p + 1] : polyline_entries_.size(); };
    PolylineEnds batch;
    batch.starts.reserve(count);
    batch.ends.reserve(count);
    for (size_t p = 0; p < count; ++p) {
        const Record& first = polyline_entries_[polyline_begin_[p]];
        const Record& last = polyline_entries_[end_of(p) - 1];
        batch.starts.push_back(OrderPoint{first.x, first.y});
        batch.ends.push_back(OrderPoint{last.x, last.y});
    }
    for (uint32_t p : order_nearest_first(batch))
        for (size_t e = polyline_begin_[p]; e < end_of(p); ++e) write_held_line(polyline_entries_[e]);
    polyline_begin_.clear();
    polyline_entries_.clear();
}

void Writer::write_tool_select(double tool) { write_value_line(cmd::SP, tool); }

// ---- Tool groups --------------------------------------------------------------------------------

// Each stream starts its groups afresh, no tool chosen and no move given, so that the same plot
// sent again is the same bytes.
void Writer::tool_groups_reset() {
    tool_group_a_.clear();
    tool_group_b_.clear();
    pending_move_ = 0;
    tool2_drawn_ = 'U';
    tool_group_ = last_group_ = 0;
    last_given_ = Record{cmd::None, 0, 0};
    tool1_start_x_ = tool1_start_y_ = 0;
}

void Writer::tool_groups_set_tool(double tool) {
    pending_move_ = last_given_.command == cmd::PU ? 1 : 0;
    tool_group_ = static_cast<int32_t>(tool);
}

// A line given while neither tool 1 nor tool 2 is selected (before the first tool change, or
// under frame breaks, where the pen plotters and the wheel cutter get no tool from the store) is
// written at once, as it would be without the groups, so that nothing is lost. A punch counts as
// tool-2 work.
void Writer::tool_groups_add(Cmd command, int32_t x, int32_t y) {
    if (tool_group_ == 2) {
        if (pending_move_ == 1) tool_group_b_.push_back(last_given_);
        pending_move_ = 0;
        last_group_ = 2;
        tool_group_b_.push_back(Record{command, x, y});
        if (command == cmd::PD || command == cmd::Punch) tool2_drawn_ = 'D';
    } else if (tool_group_ == 1) {
        if (pending_move_ == 1) tool_group_a_.push_back(last_given_);
        pending_move_ = 0;
        if (last_group_ == 2) {
            tool1_start_x_ = last_given_.x;
            tool1_start_y_ = last_given_.y;
            last_group_ = 1;
        }
        tool_group_a_.push_back(Record{command, x, y});
    } else {
        write_pair_line(command, x, y);
    }
    last_given_ = Record{command, x, y};
}

void Writer::tool_groups_write() {
    if (tool2_drawn_ == 'D' && !tool_group_b_.empty()) {
        write_value_line(cmd::SP, 2);
        write_tool_group(tool_group_b_);
    }
    if (!tool_group_a_.empty()) {
        write_value_line(cmd::SP, 1);
        write_pair_line(cmd::PU, tool1_start_x_, tool1_start_y_);
        write_tool_group(tool_group_a_);
    }
    tool_group_a_.clear();
    tool_group_b_.clear();
}

void Writer::write_tool_group(const std::vector<Record>& lines) {
    for (const Record& r : lines) write_held_line(r);
    write_move_to_origin("PU0,0;SP0;");
    note_tool_written(0);
}

// ---- Shared ---------------------------------------------------------------------------------------

void Writer::write_held_line(const Record& r) {
    send_move(r.command, r.x, r.y, r.command == cmd::Punch ? ";\r\n" : "\r\n", true);
}

// A stream that ends without its closing "SP0;" (an inkjet run before its last entry) would
// leave what was collected unwritten.
void Writer::finish_orderings() {
    if (motion_optimizing())
        order_polylines();
    else if (grouping_tools() && (!tool_group_a_.empty() || !tool_group_b_.empty()))
        tool_groups_write();
}

}  // namespace plotfiles
