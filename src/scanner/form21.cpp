/*
 * Tests the scanner: Scan and Bed Clear Test open its port, send a start command and enable
 * Timer1, whose ticks serve the second port. Records assembled in take_scanner_bytes go through
 * process_scan_record, to this dialog's list while test_flag is 1, else to handle_scan_point. In
 * the bed test each clear record is counted and repeats the test, and a dirty one ends it.
 */
#include "scanner/form21.h"

#include "core/form1.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "scanner/scan.h"
#include "scanner/second_port.h"

namespace {
// Once this many records have been listed, the list is emptied and the count starts again.
constexpr int16_t kLinesShown = 40;
}

Form21::Form21() : Form("Form21", "Scanner Tests") {
    for (platform::TextBox* t : {&Text1, &Text2, &Text3}) t->set_locked(true);
    Command2.on_click = [this] { Command2_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Timer1.on_timer = [this] { Timer1_Timer(); };
}

void Form21::Form_Load() {
    clear_count_ = 1;
    dirty_count_ = 1;
    line_counter_ = 0;
}

void Form21::end_bed_test() {
    // Only a running bed test sets oncom to 1, so only then is it put back to 0.
    if (bed_test_ == 1) forms::get<Form1>().oncom = 0;
    bed_test_ = 0;
}

void Form21::Form_Unload(int&) { end_bed_test(); }

void Form21::Command2_Click() {
    List1.Clear();
    end_bed_test();
    test_flag = 1;
    open_scanner_port();
    scanner_output("!G0;");
    Timer1.set_timer_enabled(true);
}

void Form21::Command5_Click() {
    // With stop_ at 0, each clear record sends the test command again.
    stop_ = 0;
    forms::get<Form1>().oncom = 1;
    test_flag = 1;
    bed_test_ = 1;
    clear_count_ = dirty_count_ = 1;
    Text2.set_text("0");
    Text3.set_text("0");
    open_scanner_port();
    scanner_output("!T3;");
    Timer1.set_timer_enabled(true);
}

void Form21::Command4_Click() {
    // Stops the repeat even if a clear record still arrives.
    stop_ = 1;
    test_flag = 0;
    Timer1.set_timer_enabled(false);
    end_bed_test();
}

void Form21::Command3_Click() {
    // The timer stops first, so no record is processed while the port and the scan file close.
    Timer1.set_timer_enabled(false);
    test_flag = 0;
    end_bed_test();
    scanner_output("!S;");
    close_scanner_port();
    close_scan_file();
    x_text.clear();
    y_text.clear();
    records_.clear();
    unload();
}

void Form21::Timer1_Timer() { serve_second_port(); }

void Form21::take_scanner_bytes(std::string_view bytes) {
    for (ScanRecord& r : records_.take(bytes, platform::now_ms())) {
        code = r.code;
        x_text = std::move(r.x_text);
        y_text = std::move(r.y_text);
        process_scan_record();
        // The receive timer stopped (the card ended, or a test was stopped): what followed in
        // the same bytes is nobody's.
        if (!loaded() || !Timer1.timer_enabled()) {
            records_.clear();
            return;
        }
    }
}

void Form21::process_scan_record() {
    auto point = scan_point({code, x_text, y_text});
    if (!point) return;  // not a point the scan file can hold: line noise
    x = point->x;
    y = point->y;
    if (test_flag == 1) {
        show_scan_data(code, x, y);
        return;
    }
    if (code == 5) Timer1.set_timer_enabled(false);
    handle_scan_point(code, x, y);
}

void Form21::show_scan_data(uint8_t record_code, int32_t record_x, int32_t record_y) {
    // For code 1 at x 250, y -30 this gives "1,250,-30".
    std::string record = std::to_string(record_code) + "," + std::to_string(record_x) + "," + std::to_string(record_y);
    Text1.set_text(record);
    List1.AddItem(record_code == 5 ? "Clear" : record_code == 6 ? "Dirty" : record);
    if (++line_counter_ == kLinesShown) {
        List1.Clear();
        line_counter_ = 0;
    }
    if (record_code == 5 && stop_ == 0 && bed_test_ == 1) {
        // The box shows the count before the increment, so the first clear shows 1.
        Text2.set_text(std::to_string(clear_count_++));
        scanner_output("!T3;");
        Timer1.set_timer_enabled(true);
    } else if (bed_test_ == 1 && record_code == 6) {
        Text3.set_text(std::to_string(dirty_count_++));
        end_bed_test();  // a dirty bed is not tested again
    }
}
