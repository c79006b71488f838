// "Special Calibration": the distance calibration, which scales X movement by an amount that
// grows across the paper width so that both sides of the X movement come out equally long. It
// plots a test rectangle through the correction itself and works the factor out from the two
// measured lengths. Its make_xadjust corrects every point of a plot from the viewer (distance and
// skew); the corrections live in the settings, never in the plotter.
#pragma once
#include <cstdint>

#include "platform/controls.h"
#include "plotfiles/vector_store.h"

class Form51 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "This Calibration allows precise alignment for both sides of the X movement"};
    platform::Label Label2{this, "Label2", "1) Set the width of the paper you use in mm"};
    platform::TextBox Text1{this, "Text1"};
    platform::Label Label3{this, "Label3", "2) Plot Calibration Rectangle"};
    platform::CommandButton Command1{this, "Command1", "Plot"};
    platform::Label Label4{this, "Label4",
                           "3) Make very Precise measurements of the lengths X1 and X2 as shown below  :-"};
    platform::Label Label5{this, "Label5", "Front edge"};
    platform::Label Label6{this, "Label6", "Inkjet start mark"};
    platform::Label Label7{this, "Label7", "4) Enter measurements of X1 and X2 into boxes above"};
    platform::Label Label8{this, "Label8", "X1"};
    platform::TextBox Text3{this, "Text3"};
    platform::Label Label9{this, "Label9", "X2"};
    platform::TextBox Text4{this, "Text4"};
    platform::Label Label10{this, "Label10", "5) Click this box"};
    platform::CommandButton Command4{this, "Command4", "Find error"};
    platform::Label Label11{this, "Label11", "Error is :-"};
    platform::TextBox Text5{this, "Text5"};
    platform::Label Label12{this, "Label12", "Correction factor"};
    platform::TextBox Text2{this, "Text2"};
    platform::Label Label13{this, "Label13",
                            "6) Click Plot in 2 again and re-measure X1 and X2 they should now be the same, if they "
                            "are not then click 'do again'  and repeat steps 1 to 5 making sure measurments are "
                            "precise     "};
    platform::CommandButton Command2{this, "Command2", "Do again"};
    platform::Label Label14{this, "Label14",
                            "The Calibation value set will only be used when Vizor is used, The value is not stored "
                            "in the Plotters memory"};
    platform::Label Label15{this, "Label15",
                            "Only use this procedure  if you require very precise X movement and you will be making "
                            "plots from our Vizor program"};
    platform::CommandButton Command3{this, "Command3", "Save Exit"};

    Form51();
    void Form_Load() override;
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Command3_Click();

    // Corrects x of a pen move and hands the move to the writer's frame clipping.
    void make_xadjust(plotfiles::Cmd command, int32_t x, int32_t y);
    // Corrects x and sends the move to the plotter; the caller has the port open.
    void make_xadjust_cal(plotfiles::Cmd command, int32_t x, int32_t y);
    // True when a distance factor or a skew error is set.
    static bool corrections_in_force();

    double skew_slope = 0;  // of the last corrected point: X units per unit of Y

private:
    // x corrected for the distance factor and the skew error, rounded once to a whole unit.
    int32_t corrected_x(int32_t x, int32_t y);
    // The paper width typed, when it is a number above 50 mm; else the operator is told.
    bool paper_width_typed(double& width);
};
