/*
 * Runs the units dialog. On load it sets captions from language texts and checks the option for
 * the saved language code, 1 to 6. The mm and Inch options set calibration_units to 1 or 2 at
 * once. OK stores the checked language, saves, reloads the language and refreshes the main
 * window's captions. It hides the dialog only once a unit has been chosen.
 */
#include "core/form5.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/language.h"
#include "core/settings.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/runtime.h"

Form5::Form5() : Form("Form5", "units") {
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
}

void Form5::Form_Load() {
    set_language_captions();
    if (forms::get<Form1>().no_file == 1) forms::get<Form1>().hide();
    int16_t code = cfg().language_code;
    // Codes outside 1 to 6, such as 0, leave every language unchecked; code 3 checks Option5.
    if (code >= 1 && code <= 6) language_options_[static_cast<size_t>(code - 1)]->set_value(true);
}

void Form5::Form_Unload(int& cancel) {
    (void)cancel;
    forms::get<Form1>().first_installation_window_closed(*this);
}

void Form5::set_language_captions() {
    set_captions(5, 1, Frame1, Option3, Option4, Option5, Option6, Option7, Option8, Option1, Option2, Label1, Command1);
}

void Form5::Option1_Click() { cfg().calibration_units = 1; }

void Form5::Option2_Click() { cfg().calibration_units = 2; }

void Form5::Command1_Click() {
    Settings& s = cfg();
    if (s.calibration_units == 2)
        platform::MsgBox("Note :- Calibration will now be in inches all other paramters will still be in mm");
    // The last checked option wins, and with none checked the old code stays.
    for (size_t i = 0; i < language_options_.size(); ++i)
        if (language_options_[i]->value()) s.language_code = static_cast<int16_t>(i + 1);
    save_config();
    load_language();
    // Until a unit is chosen (a first installation) the dialog stays open.
    if (s.calibration_units > 0) hide();
    auto& main = forms::get<Form1>();
    main.set_window_captions();
    // OK reports the close to the main window only when the dialog was actually hidden.
    if (!visible()) main.first_installation_window_closed(*this);
}
