// "Setting Line Match": a help page on matching the printed lines of the inkjet heads, opened by
// the "Help" buttons of the plotter controls and of the cutter's inkjet head settings.
#pragma once
#include "platform/controls.h"
#include "platform/drawing.h"

// A help page whose texts below are defaults. Form_Load hands the labels and the button to
// set_captions for section 40 in the order Label1, Label2, Label4, Label5, Label6, Label3,
// Command1, which is not declaration order, and then draws the figure. The constructor makes
// Command1 unload the form.
class Form40 : public platform::Form {
public:
    platform::Label Label1{this, "Label1",
                           "1) Click the Test Single Button and check the centre lines match if they do not adjust "
                           "the centre line offset until they do you may use +/- values, Ignore the outside lines at "
                           "this time"};
    platform::Label Label2{this, "Label2",
                           "   2) If the Outer lines do not match then increase the Edge line offset until a good "
                           "match is found, Note the greater the edge offset the slower the Plotting speed, Y belt "
                           "tension adjustment can also effect the edge match.  "};
    platform::Label Label4{this, "Label4", "Say add extra 10mm"};
    platform::Label Label5{this, "Label5",
                           "3) Click the Test Double Button and check the centre lines still match if they do not and "
                           "they are at a slight angle then you may need to shim the head to align the Cartridge so it "
                           "is 90 degrees to the bed    "};
    platform::Label Label6{this, "Label6",
                           "Firsly check the Cartridge is Fitted Squarely in its Holder, if OK then it is possible to "
                           "obtain a compromise by adjusting the Center line offset by +/- 1 until a best match is "
                           "found between all line matches."};
    platform::Label Label3{this, "Label3",
                           "IMPORTANT:- If you have twin Inkjet heads then you must set the twin offset setting for a "
                           "good line match BEFORE adjusting above.  "};
    // draw_test_lines clears it, sets a 1000 by 400 scale and draws five rows 70 units apart from
    // y = 60. Each row is blue from x 50 to 500 and red from 500 to 950; in rows 0 and 4 the red
    // half sits 10 units lower.
    platform::DrawingSurface Picture1{this, "Picture1"};  // the figure of test lines
    platform::CommandButton Command1{this, "Command1", "Close"};

    Form40();
    void Form_Load() override;
};
