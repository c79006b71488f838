// The "Serial Port" dialog: the COM ports of up to four plotters (the first is the plotter in use),
// writing to a file instead of a port, a USB-serial or plain serial link, and the send speed. It
// shows the baud rate but leaves changing it to the plotter dialogs.
#pragma once
#include <cstdint>

#include "platform/controls.h"

class form2 : public platform::Form {
public:
    platform::Frame Frame2{this, "Frame2", "Plotter 1 Connected to :-"};
    platform::Label Label2{Frame2, "Label2", "Com Port Number :-"};
    platform::ComboBox Combo1{Frame2, "Combo1"};
    platform::CheckBox Check1{Frame2, "Check1", "File"};
    platform::Label Label3{Frame2, "Label3", "Connection type :-"};
    platform::OptionButton Option1{Frame2, "Option1", "USB"};
    platform::OptionButton Option2{Frame2, "Option2", "Serial"};
    platform::CommandButton Command3{Frame2, "Command3", "Add More Plotters"};

    platform::Frame Frame4{this, "Frame4", "Plotter 2 Connected to:-"};
    platform::Label Label4{Frame4, "Label4", "Com Port Number:-"};
    platform::ComboBox Combo2{Frame4, "Combo2"};
    platform::Label Label5{Frame4, "Label5", "Connection = USB"};
    platform::CheckBox Check2{Frame4, "Check2", "Disable Port"};
    platform::CommandButton Command4{Frame4, "Command4", "Add More Plotters"};

    platform::Frame Frame3{this, "Frame3", "Plotter 3 Connected to:-"};
    platform::Label Label6{Frame3, "Label6", "Com Port Number:-"};
    platform::ComboBox Combo3{Frame3, "Combo3"};
    platform::Label Label7{Frame3, "Label7", "Connection = USB"};
    platform::CheckBox Check3{Frame3, "Check3", "Disable Port"};
    platform::CommandButton Command5{Frame3, "Command5", "Add More Plotters"};

    platform::Frame Frame6{this, "Frame6", "Plotter 4 Connected to:-"};
    platform::Label Label9{Frame6, "Label9", "Com Port Number:-"};
    platform::ComboBox Combo4{Frame6, "Combo4"};
    platform::Label Label8{Frame6, "Label8", "Connection = USB"};
    platform::CheckBox Check4{Frame6, "Check4", "Disable Port"};

    platform::Frame Frame5{this, "Frame5", "Set Baud Rate"};
    platform::OptionButton Option14{Frame5, "Option14", "9600 Baud (Default)"};
    platform::OptionButton Option15{Frame5, "Option15", ""};
    platform::Label Label1{Frame5, "Label1", "38400 Baud"};
    // The baud options only show the rate: this dialog does not change it.
    platform::Label BaudNote{Frame5, "BaudNote",
                             "Shown only: the Inkora's baud rate is set in Plotter Controls, every other plotter "
                             "runs at 9600 Baud"};

    platform::Frame Frame1{this, "Frame1", "Data Send Speed"};
    platform::OptionButton Option5{Frame1, "Option5", "Fast (normal)"};
    platform::OptionButton Option6{Frame1, "Option6", "Slow"};

    platform::CommandButton Command1{this, "Command1", "OK"};
    platform::CommandButton Command6{this, "Command6", "USB Info"};

    form2();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Command1_Click();
    void Option5_Click();
    void Option6_Click();

private:
    void take_ports(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth);
    void connect_first_plotter();
    // Plotter n (2 to 4) and the ones after it: port 0, frame hidden.
    void disable_plotters_from(int plotter);
};
