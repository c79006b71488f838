// The "Hysteresis" dialog: the cutter's backlash corrections and the wiggle, with the test
// figures that show the play; and the correction itself (`plot_hys`), which the plot stream
// writer hands every pen move to under frame breaks while a correction or the wiggle is set.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/controls.h"
#include "plotfiles/vector_store.h"

class Form58 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "X Correction for both R/H and L/H Tests"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label2{this, "Label2", "Y Correction, Pos X move"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label4{this, "Label4", "Y Correction Neg X move"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label3{this, "Label3", "Line Spacing in Plotter units for Tests"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label8{this, "Label8", "Make adjustments for the 2 longest lines only"};
    platform::CommandButton Command1{this, "Command1", "Test R/H"};
    platform::CommandButton Command3{this, "Command3", "Test L/H"};
    platform::CommandButton Command4{this, "Command4", "Simulate Connector"};
    platform::Frame Frame1{this, "Frame1", "Add Wiggle"};
    platform::Label Label5{Frame1, "Label5", "Frequency"};
    platform::TextBox Text5{Frame1, "Text5"};
    platform::Label Label6{Frame1, "Label6", "Amplitude (0 = Wiggle off)"};
    platform::TextBox Text6{Frame1, "Text6"};
    platform::Label Label7{Frame1, "Label7", "Only Wiggle on lines longer than"};
    platform::TextBox Text7{Frame1, "Text7"};
    platform::Label Label11{Frame1, "Label11",
                            "(Wiggle for use with Plotter Firmware version 77.0 onwards, leave Amplitude set to 0 "
                            "for older versions)"};
    platform::Label Label9{this, "Label9", "Enter all in Plotter units 1 unit = 0.025mm"};
    platform::Label Label10{this, "Label10", "Note:- All values are in Plotter Units 40 = 1mm"};
    platform::Label Label12{this, "Label12", "Key Pad"};
    platform::CommandButton Command2{this, "Command2", "Save/Exit"};

    Form58();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // The corrected move: the offset of the direction of travel added, long moves along x
    // wiggled; sent straight to the plotter while a test figure runs, else handed back to the
    // plot stream writer.
    void plot_hys(plotfiles::Cmd command, int32_t x, int32_t y);
    // The head at the origin with no offset in force: where every plot starts.
    void start_from_origin();

private:
    // The values typed into the seven boxes.
    struct Typed {
        int32_t x_correction, y_correction_pos, spacing, y_correction_neg, frequency, amplitude, min_length;
        double exact_spacing;  // the spacing as typed, fraction and all
    };
    std::optional<Typed> typed_values();
    // The corrections and the wiggle from the boxes, for this run.
    void use_corrections(const Typed& typed);

    void wiggle_line(plotfiles::Cmd command, int32_t x, int32_t y);
    void hys_send_pd(plotfiles::Cmd command, int64_t x, int64_t y);
    void warn_old_firmware();

    // The tests: the common prologue (false when the test must not run), each figure, and the
    // text that goes straight to the port.
    void run_test(const std::function<void(const Typed&)>& figure);
    bool start_test(const Typed& typed);
    void send(const std::string& text);
    void plot_point(double x, double y);
    void test_rh(int32_t spacing);
    void test_lh(int32_t spacing);
    void simulate_connector(double spacing);

    // The correction's state, kept while the program runs.
    int32_t last_x_ = 0, last_y_ = 0;          // the last point as received
    int32_t x_offset_ = 0, y_offset_ = 0;
    int64_t previous_dx_ = 0;                  // x difference of the move before
    bool warned_ = false;                      // the old-firmware warning was shown ...
    uint64_t warned_in_plot_ = 0;              // ... for this plot stream

    uint8_t changed_ = 0;
};
