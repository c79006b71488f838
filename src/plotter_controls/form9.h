// The "Plotter Size" dialog: which of its bed or paper sizes the plotter has, sent as the
// plotter's own size index and stored; the same index sets the program's plot width and frame
// lengths.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class Form9 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Set the Plotter Cutting Area (X,Y) :-"};
    platform::OptionButton Option1{this, "Option1", "N/A"};
    platform::OptionButton Option2{this, "Option2", "N/A"};
    platform::OptionButton Option3{this, "Option3", "N/A"};
    platform::OptionButton Option4{this, "Option4", "N/A"};
    platform::OptionButton Option5{this, "Option5", "N/A"};
    platform::OptionButton Option6{this, "Option6", "N/A"};
    platform::OptionButton Option7{this, "Option7", "N/A"};
    platform::OptionButton Option8{this, "Option8", "N/A"};
    platform::OptionButton Option9{this, "Option9", "N/A"};
    platform::OptionButton Option10{this, "Option10", "N/A"};
    platform::OptionButton Option11{this, "Option11", "N/A"};
    platform::OptionButton Option12{this, "Option12", "N/A"};
    platform::OptionButton Option13{this, "Option13", "N/A"};
    platform::OptionButton Option14{this, "Option14", "N/A"};
    platform::OptionButton Option15{this, "Option15", "N/A"};
    platform::OptionButton Option16{this, "Option16", "N/A"};
    platform::OptionButton Option17{this, "Option17", "N/A"};
    platform::OptionButton Option18{this, "Option18", "N/A"};
    // Shown when the plotter holds a size this model does not have: no button is ticked then.
    platform::Label SizeUnknown{this, "SizeUnknown",
                                "Size unknown: the plotter holds a size this model does not have"};
    platform::Label Label2{this, "Label2",
                           "Note:- If Inkjet Head is selected in 'Settings/Models' the X (Length) Frame will be 30mm "
                           "less than shown  and Y will be 60mm less"};
    platform::CommandButton Command1{this, "Command1", "Exit/Save"};

    Form9();
    void Form_Load() override;
    void Command1_Click();

    // The option of a size index 1 to 18 (the plotter's own numbering); none for another index.
    platform::OptionButton* size_option(int index);

    int16_t size_at_load = 0;  // the index the plotter held when the dialog opened

private:
    void captions_by_model();
    int selected_size();
    // The program's own plot width and frame lengths for the size, then the plot limits redrawn
    // and the settings saved.
    void set_plot_size(int index);
};
