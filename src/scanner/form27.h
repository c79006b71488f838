// "Scanner Controls": the scanner's automatic calibration of its CCD light levels.
#pragma once
#include <string>

#include "platform/controls.h"

class Form27 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Auto Calibrate CCD light levels"};
    platform::Label Label2{this, "Label2", "1) Click Start "};
    platform::Label Label3{this, "Label3",
                           "2) Insert approx  100 x 100mm card into Scanner (Note this must be the card type you will "
                           "be using )"};
    platform::Label Label4{this, "Label4",
                           "The Scanner will measure the light levels for your card and will Calibrate your Scanner "
                           "as required"};
    platform::Label Label5{this, "Label5", "3) Wait for card to eject BEFORE clicking Exit"};
    platform::CommandButton Command2{this, "Command2", "Start"};
    platform::CommandButton Command1{this, "Command1", "Exit"};

    Form27();
    // Closed without "Exit" (its close box): nothing awaits the answer any more.
    void Form_Unload(int& cancel) override;
    void Command2_Click();
    void Command1_Click();

    // How long "Exit" waits for the scanner's answer.
    static constexpr int64_t kResultWaitMs = 2000;

    // From "Start" to the end of "Exit" the scanner's answer is awaited: the second port's bytes
    // come here.
    bool awaiting_result = false;
    std::string reply;
};
