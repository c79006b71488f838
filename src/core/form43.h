// The "USB" help window: how to install and find a USB-serial port, with buttons that start the
// driver installers kept in the program folder.
#pragma once
#include <string>

#include "platform/controls.h"

// A help window whose controls are public members, built with the form or Frame1 as parent.
// Form_Load hands eleven of them to set_captions for window 43. Command2 and Command3 are left out
// of that call and keep the captions written here.
class Form43 : public platform::Form {
public:
    platform::Label Label2{this, "Label2", "USB - Port Driver "};
    platform::Label Label1{this, "Label1",
                           "Do NOT connected the Plotter until the USB driver has been installed, install the Driver by "
                           "clicking install below :-"};
    // Frame1 is the parent of the three install buttons below.
    platform::Frame Frame1{this, "Frame1", "Click below to install USB driver (With lead REMOVED)  "};
    // Command4 and Command2 both start CDM_setup.exe, while Command3 starts newlink_setup.exe.
    platform::CommandButton Command4{Frame1, "Command4", "Install USB Driver"};
    platform::CommandButton Command2{Frame1, "Command2", "FTDI"};
    platform::CommandButton Command3{Frame1, "Command3", "NEWlink and 19-5078 "};
    platform::Label Label3{this, "Label3",
                           "Insert the Plotters USB cable with the Plotter connected and Switched on, the Com port "
                           "should be now set to the next available Port (COM2,3,4 etc)"};
    platform::Label Label7{this, "Label7",
                           "Find the Port number Used by going to the Windows 'Start' command and selecting:-"};
    platform::Label Label8{this, "Label8", "Settings/Control Panel/System/Hardware/Device Manager "};
    platform::Label Label4{this, "Label4",
                           "Down this list under serial Ports is shown USB Serial (Com X) the X will show which Com "
                           "port has been set for the USB bus. Ensure the Plotter is switched on and connected for the "
                           "device driver to be shown"};
    platform::Label Label5{this, "Label5",
                           "Use the Com port found above to set as your Software's Com port number then you can drive "
                           "the Plotter via the USB.    "};
    platform::Label Label6{this, "Label6", "To un-install the Driver go to Add/Remove in Windows Control Panel "};
    // EXIT hides the window and then unloads it.
    platform::CommandButton Command1{this, "Command1", "EXIT"};

    // Wires each of the four buttons to its own click handler.
    Form43();
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // Starts an installer from the program folder, or tells the operator why it cannot.
    static void start_installer(const std::string& file_name);
};
