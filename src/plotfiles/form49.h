// "Settings/File Details": what the loaded file is and which settings shape it, as they stand when
// the dialog opens.
#pragma once
#include "platform/controls.h"

class Form49 : public platform::Form {
public:
    // Each caption label comes just before the value label it names; Form_Load passes every
    // caption label to set_captions and fills every empty value label.
    platform::Label Label1{this, "Label1", "Installed in Folder ="};
    platform::Label Label2{this, "Label2", ""};
    platform::Label Label13{this, "Label13", "File from ="};
    platform::Label Label14{this, "Label14", ""};
    platform::Label Label17{this, "Label17", "File Format ="};
    platform::Label Label18{this, "Label18", ""};
    platform::Label Label3{this, "Label3", "Resolution ="};
    // Filled from the viewer's Label5, not from a viewer label of the same number; Form_Load alone
    // decides which viewer control feeds each value label.
    platform::Label Label4{this, "Label4", ""};
    platform::Label Label5{this, "Label5", "Font used ="};
    platform::Label Label6{this, "Label6", ""};
    platform::Label Label21{this, "Label21", "Framing = "};
    // Shows the viewer's framing text followed by the frame break length in millimetres.
    platform::Label Label22{this, "Label22", ""};
    platform::Label Label9{this, "Label9", "Drill hole = "};
    platform::Label Label10{this, "Label10", ""};
    platform::Label Label11{this, "Label11", "Split Marker ="};
    platform::Label Label12{this, "Label12", ""};
    platform::Label Label15{this, "Label15", "Vizor Scaling = "};
    platform::Label Label16{this, "Label16", ""};
    platform::Label Label19{this, "Label19", "Vizor Offset X,Y ="};
    platform::Label Label20{this, "Label20", ""};
    platform::Label Label23{this, "Label23", "Vizor Marker Spacing = "};
    platform::Label Label24{this, "Label24", ""};
    platform::Label Label7{this, "Label7", "Motion Optimize"};
    // Shows On only when the setting is exactly 1; any other value shows Off.
    platform::Label Label8{this, "Label8", ""};
    platform::Label Label25{this, "Label25", "Alignment Sensor"};
    platform::Label Label26{this, "Label26", ""};
    // Its click does nothing but unload the dialog.
    platform::CommandButton Command1{this, "Command1", "Exit"};

    Form49();
    void Form_Load() override;
};
