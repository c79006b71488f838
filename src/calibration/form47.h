// "Scan settings": the cutter's optional registration-mark sensor. The geometry of the two printed
// marks and the knife position over mark A, the sheet size, "Use Sensor ", the two mark searches
// and the sensor's sensitivity. While it stays loaded it holds what the searches found, from which
// make_adjust moves and turns every point the writer sends to the cutter.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/controls.h"
#include "plotfiles/vector_store.h"

class Form47 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Tandro Cutter Optional Sensor (Tandro Only)"};
    platform::Label Label2{this, "Label2",
                           "Use Keypad Pen Position keys align the KNIFE to the approx  left mark centre A then click "
                           "read or enter values and click Apply"};
    platform::Label Label3{this, "Label3", "Where to Scan (O to A)"};
    platform::Label Label4{this, "Label4", "X mm"};
    platform::TextBox Text9{this, "Text9"};
    platform::Label Label5{this, "Label5", "Y mm"};
    platform::TextBox Text10{this, "Text10"};
    platform::CommandButton Command6{this, "Command6", "Read"};
    platform::CommandButton Command5{this, "Command5", "Apply"};
    platform::Label Label6{this, "Label6", "Corner of cut line C to centre of left mark A"};
    platform::Label Label7{this, "Label7", "X mm"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label8{this, "Label8", "Y mm"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label9{this, "Label9", "Corner of cut line C to centre of right mark B/C"};
    platform::Label Label10{this, "Label10", "XA  mm"};
    platform::TextBox Text16{this, "Text16"};
    platform::Label Label11{this, "Label11", "XB mm"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label12{this, "Label12", "Y mm"};
    platform::TextBox Text4{this, "Text4"};
    platform::OptionButton Option1{this, "Option1", "Sheet Size Small (XA)"};
    platform::OptionButton Option2{this, "Option2", "Sheet SIze Large (XB)"};
    platform::CheckBox Check1{this, "Check1", "Use Sensor "};
    platform::CommandButton Command1{this, "Command1", "Find Mark "};
    platform::Label Label13{this, "Label13", "Found Postion  Width"};
    platform::TextBox Text5{this, "Text5"};
    platform::TextBox Text6{this, "Text6"};
    platform::TextBox Text11{this, "Text11"};
    platform::TextBox Text12{this, "Text12"};
    platform::CommandButton Command2{this, "Command2", "Find Mark"};
    platform::Label Label14{this, "Label14", "Found Position  Width"};
    platform::TextBox Text7{this, "Text7"};
    platform::TextBox Text8{this, "Text8"};
    platform::TextBox Text13{this, "Text13"};
    platform::TextBox Text14{this, "Text14"};
    platform::Frame Frame1{this, "Frame1", "Sensor Sensitivity"};
    platform::TextBox Text15{Frame1, "Text15"};
    platform::CommandButton Command4{Frame1, "Command4", "Apply"};
    platform::Label Label27{Frame1, "Label27", "Range 0-10  0 = Higest"};
    platform::CommandButton Command7{Frame1, "Command7", "Show"};
    platform::Label Label15{this, "Label15", "Drawing details"};
    platform::Label Label16{this, "Label16", "Center of Knife Park position O"};
    platform::Label Label17{this, "Label17", "Cut line corner C"};
    platform::Label Label18{this, "Label18", "Cut Line C to A"};
    platform::Label Label19{this, "Label19", "Cut Line C to B"};
    platform::Label Label20{this, "Label20", "Example 20mm marks"};
    platform::CommandButton Command3{this, "Command3", "Save/Exit"};

    Form47();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void show_sheet_size_dialog();

    // The plot run's searches, when "Use Sensor " is ticked: mark A, then mark B/C. True when the
    // run may go on to plot; after a mark error the press ends with nothing sent, plot_busy and
    // the viewer's sensor_plot cleared.
    bool searches_for_plot();

    // The slope of the sheet from the deviations of both marks.
    void compute_mark_skew();
    // Moves a point by mark A's deviation, turns it by the sheet's slope and writes it; the one
    // rounding to whole plotter units happens here.
    void make_adjust(plotfiles::Cmd command, int32_t x, int32_t y);

    uint8_t mark_error = 0;  // 1 once a check of either search failed; the plot run clears it
    int32_t search_margin = 10;  // mm: a pass starts this far before its mark, which must lie closer
    // What the searches found, plotter units, corner-C coordinates; exact halves are kept, so that
    // a point is rounded only once, in make_adjust.
    double a_found_x = 0, a_found_y = 0, a_offset_x = 0, a_offset_y = 0;
    double b_found_x = 0, b_found_y = 0, b_offset_x = 0, b_offset_y = 0;
    // The turn is about mark A: skew_shift_x brings it to A's scan line in Y, skew_shift_y to the
    // knife position over A in X, where the drawing puts mark A.
    double skew_slope = 0, skew_abs = 0, skew_shift_x = 0, skew_shift_y = 0;

private:
    struct Found {
        double x, y;  // centre, corner-C coordinates, plotter units
    };
    // One sensor pass from the start (plotter units) and its checks against the expected centre
    // (mm); fills the boxes of the mark. Nothing when the reply gives no four edges.
    std::optional<Found> search(double x0, double y0, double expect_x, double expect_y, platform::TextBox& found_x,
                                platform::TextBox& found_y, platform::TextBox& width_x, platform::TextBox& width_y);
    // The distance from C to mark B/C in X on the sheet in use.
    double mark_b_x() const;
    // The geometry a search works from; when it is unusable, the operator is told and it is a
    // mark error. Mark B/C's search also needs B/C's boxes and a distance between the marks.
    bool geometry_usable(bool for_mark_b);
    // Returns the head to its park position after a search from a dialog.
    void end_search();
    // The reader applies the marker offsets: the drawing on show is read again.
    void reload_drawing();

    uint8_t geometry_changed = 0;
    uint8_t offset_changed = 0;
    uint8_t form_loaded = 0;
};
