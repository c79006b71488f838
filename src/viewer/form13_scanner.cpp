// The Vizor window's scanner entries: the scan widths, the scanner's conversion type and the
// digitiser's choice of software or hardware conversion.
#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "scanner/form32.h"
#include "scanner/scan.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

void Form13::wire_scanner_entries() {
    width_one.on_click = [this] { width_one_Click(); };
    width_six.on_click = [this] { width_six_Click(); };
    width_three.on_click = [this] { width_three_Click(); };
    scan_window.on_click = [] {
        auto& window = forms::get<Form32>();
        window.show();
        if (platform::files::exists(forms::get<Form1>().scan_file_name)) window.show_last_scan_Click();
    };
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Option3.on_click = [this] { Option3_Click(); };
    Option4.on_click = [this] { Option4_Click(); };
    Option5.on_click = [this] { Option5_Click(); };
}

// Nothing changes when scan_can_start refuses; its argument is whether Form1's oncom is 0.
// Otherwise the queue window is hidden and the scan frames are shown, with Option2 enabled, before
// the scan starts at the given width and length.
void Form13::Start_scan(int32_t width, int32_t length) {
    if (!scan_can_start(forms::get<Form1>().oncom == 0)) return;
    forms::get<Form8>().hide();
    Frame9.set_visible(true);
    Frame11.set_visible(true);
    Text9.set_visible(true);
    Frame12.set_visible(true);
    Option2.set_enabled(true);
    Frame8.set_visible(true);
    start_scan(width, length);
}

void Form13::scan_command(int16_t n) { start_conversion_scan(n); }

void Form13::width_one_Click() { Start_scan(1000, 1000); }
void Form13::width_six_Click() { Start_scan(600, 1000); }
void Form13::width_three_Click() { Start_scan(300, 500); }

// While option_echo_guard_ is 1 these handlers change and save nothing; otherwise Option1 stores
// digitiser input 0 and Option2 stores 1, saving at once.
void Form13::Option1_Click() {
    if (option_echo_guard_ == 1) return;
    cfg().digitiser_input = 0;
    save_config();
}

void Form13::Option2_Click() {
    if (option_echo_guard_ == 1) return;
    cfg().digitiser_input = 1;
    save_config();
}

// With the hardware conversion the scanner closes the shapes ("!C"), and the program's own
// conversion stays "None".
void Form13::conversion_chosen(int16_t type, int16_t scanner_type) {
    // The same guard as the digitiser options: with option_echo_guard_ at 1 nothing is stored or
    // saved.
    if (option_echo_guard_ == 1) return;
    Settings& s = cfg();
    // With Text4 showing "None" the stored type is left as it was, but the configuration is still
    // saved.
    if (Text4.text() != "None") {
        s.conversion_type = type;
        // With digitiser input 1 the stored type falls back to 0 and scanner_type goes to the
        // scanner instead: Option4 stores 0 and sends 1.
        if (s.digitiser_input == 1) {
            s.conversion_type = 0;
            scan_command(scanner_type);
        }
    }
    save_config();
}

// Without digitiser input 1, Option3, Option4 and Option5 store types 0, 1 and 2; with it, Option4
// sends 1 to the scanner and the other two send 0.
void Form13::Option3_Click() { conversion_chosen(0, 0); }
void Form13::Option4_Click() { conversion_chosen(1, 1); }
void Form13::Option5_Click() { conversion_chosen(2, 0); }
