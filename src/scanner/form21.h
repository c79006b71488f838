// "Scanner Tests": the scanner's raw records and the bed-clear test. Its timer is the scanner's
// receive timer: while it runs, the records of a scan or of a test come here.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "scanner/records.h"

class Form21 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Last Data  "};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Bed clear"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label3{this, "Label3", "Bed dirty"};
    platform::TextBox Text3{this, "Text3"};
    platform::ListBox List1{this, "List1"};  // the lines the dialog prints
    platform::CommandButton Command2{this, "Command2", "Scan "};
    platform::CommandButton Command5{this, "Command5", "Bed Clear Test"};
    platform::CommandButton Command4{this, "Command4", "Stop Test"};
    platform::CommandButton Command3{this, "Command3", "Exit"};
    platform::Timer Timer1{this, "Timer1", 1, true};

    Form21();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command2_Click();
    void Command5_Click();
    void Command4_Click();
    void Command3_Click();
    void Timer1_Timer();

    // The bytes that the second port's dispatcher hands to the scanner while the timer runs.
    void take_scanner_bytes(std::string_view bytes);
    // Routes the assembled record: to the tests, or to the scan.
    void process_scan_record();
    void show_scan_data(uint8_t code, int32_t x, int32_t y);
    // A new scan does not finish a record that an earlier one began.
    void forget_partial_record() { records_.clear(); }

    uint8_t test_flag = 0;  // 1 = records go to the tests, 0 = to the scan
    // The record being assembled.
    uint8_t code = 0;
    std::string x_text, y_text;
    int32_t x = 0, y = 0;

private:
    // The bed-clear test is over: a scan sends its start command again.
    void end_bed_test();
    RecordAssembler records_;
    uint8_t bed_test_ = 0;
    uint8_t stop_ = 0;
    int16_t line_counter_ = 0;
    int32_t clear_count_ = 1;
    int32_t dirty_count_ = 1;
};
