/*
 * Runs a card scan. The start functions reset the scan's state, create the scan file, set up the
 * viewer and progress windows, and send the scanner a start command through start_receiving, which
 * then runs Form21's timer. handle_scan_point takes each record, writing ordinary points into
 * ScanRun::lines and acting on codes 5 to 8. Code 5 ends the card: end_scan_card writes the file
 * out whole and, when scan_display is 1, fills and shows the scan window.
 */
#include "scanner/scan.h"

#include <algorithm>

#include "core/form1.h"
#include "core/form12.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/reader.h"
#include "scanner/form21.h"
#include "scanner/form22.h"
#include "scanner/form32.h"
#include "scanner/records.h"
#include "scanner/second_port.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace {

const std::string& scan_file_name() { return forms::get<Form1>().scan_file_name; }

// What the scan entries of the viewer and the one-pass test share before the scanner starts.
void prepare_scan_display() {
    auto& vizor = forms::get<Form13>();
    vizor.Text4.set_text("Scan.tmp");
    vizor.Text5.set_text("c:\\program files\\marlo");
    forms::get<Form22>().Text1.set_text("Waiting for Data");
}

void start_receiving(const std::string& command) {
    auto& tests = forms::get<Form21>();
    // What an earlier scan left on the line is not part of this one.
    tests.Timer1.set_timer_enabled(false);
    serve_second_port();
    tests.forget_partial_record();
    tests.test_flag = 0;
    forms::get<Form22>().show();
    forms::get<Form1>().scan_display = 1;  // the card's end fills the scan window
    if (!command.empty()) {
        open_scanner_port();
        scanner_output(command);
    }
    // The timer restarts only after the command is sent, at a 1 ms interval.
    tests.Timer1.set_interval(1);
    tests.Timer1.set_timer_enabled(true);
}

}  // namespace

ScanRun& scan_run() { return platform::instance<ScanRun>(); }

void open_scan_file() {
    close_scan_file();
    // Writing an empty file at once removes an earlier scan's points even if this scan never
    // closes the file.
    platform::files::write_bytes_atomic(scan_file_name(), "");
    scan_run().lines.clear();
    scan_run().file_open = true;
}

void close_scan_file() {
    ScanRun& s = scan_run();
    if (!s.file_open) return;
    s.file_open = false;
    // Until this runs, the file holds only the empty text that open_scan_file wrote.
    platform::files::write_bytes_atomic(scan_file_name(), s.lines);
    s.lines.clear();
}

bool scan_can_start(bool sends_start_command) {
    if (!sends_start_command) return true;
    open_scanner_port();
    return second_port().PortOpen();
}

// The scan's width goes to the scanner only: the plot frame stays the operator's.
void start_scan(int32_t width, int32_t /*length*/) {
    scan_run().scan_point_count = 0;
    open_scan_file();
    prepare_scan_display();
    forms::get<Form8>().read_defaults();
    // The bed-clear test leaves oncom set: a scan then sends no start command.
    start_receiving(forms::get<Form1>().oncom == 0 ? "!G" + std::to_string(width) + ";" : "");
}

void start_conversion_scan(int16_t n) {
    if (!scan_can_start(true)) return;
    open_scan_file();
    prepare_scan_display();
    start_receiving("!C" + std::to_string(n) + ";");
}

void start_one_pass_scan() {
    if (!scan_can_start(true)) return;
    prepare_scan_display();
    forms::get<Form8>().read_defaults();
    auto& vizor = forms::get<Form13>();
    vizor.scan_just_done = vizor.scan_do = 255;
    open_scan_file();
    start_receiving("!T2;");
}

void handle_scan_point(uint8_t code, int32_t x, int32_t y) {
    ScanRun& s = scan_run();
    auto& progress = forms::get<Form22>();
    // The count is shown before the increment, so the first record reads "Input Point 0".
    progress.Text1.set_text("Input Point " + std::to_string(s.scan_point_count));
    ++s.scan_point_count;
    switch (code) {
        case 5:
            // The last point is written before end_scan_card closes the file, so it is included.
            write_scan_point(code, x, y);
            progress.hide();
            close_scanner_port();
            if (cfg().scan_end_option == 1) forms::get<Form32>().set_window_state(platform::WindowState::Normal);
            end_scan_card();
            break;
        case 6:
            platform::MsgBox("Bed not Clear, Please remove Card or Clean Bed");
            progress.hide();
            scanner_output("!S;");
            close_scanner_port();
            break;
        case 7:
            platform::MsgBox("Error - Auto re-calibration of ligh level");
            progress.hide();
            close_scanner_port();
            break;
        // Code 8 records are counted but are neither written nor acted on.
        case 8:
            break;
        default:
            write_scan_point(code, x, y);
            break;
    }
}

void write_scan_point(uint8_t code, int32_t x, int32_t y) {
    ScanRun& s = scan_run();
    if (!s.file_open) return;  // no scan is taking points (it was stopped, or never started)
    s.lines += scan_file_line({code, x, y});
    auto& r = plotfiles::reader();
    // The viewer's extents widen in the file's scaled units, e.g. x 100 raises total_extent_x to
    // at least 800.
    r.total_extent_x = std::max(r.total_extent_x, x * 8);
    r.total_extent_y = std::max(r.total_extent_y, y * 10);
}

void end_scan_card() {
    close_scan_file();
    if (forms::get<Form1>().scan_display == 1) {
        auto& window = forms::get<Form32>();
        window.get_size();
        window.show_last_scan_Click();
        window.show();
    }
    forms::get<Form12>().hide();
}
