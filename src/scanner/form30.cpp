/*
 * Saves the last scan file in the user-files folder under a base name with the counter as its
 * extension. A change to either box rebuilds the name at once and shows it here and on Form32.
 * Save checks the name and the count, applies the optional increment and copies the file. Only
 * after a successful copy are the name and the counter stored in the settings and the config
 * written.
 */
#include "scanner/form30.h"

#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "scanner/form32.h"
#include "viewer/form13.h"

namespace {

// With the increment on, a count of 999 wraps to 0.
constexpr int16_t kLastCount = 999;

// The counter as the extension: padded with zeros to three characters, longer ones as they are.
std::string save_name_of(const std::string& base, const std::string& counter) {
    // For example "7" gives base.007, "42" gives base.042 and "1234" gives base.1234.
    std::string padded = counter.size() == 1 ? "00" + counter : counter.size() == 2 ? "0" + counter : counter;
    return base + "." + padded;
}

// A base name that stays a plain file name inside the user-files folder.
bool allowed_base_name(const std::string& name) {
    // Refuses blank names, "..", control characters and the characters Windows forbids in file
    // names, so "card 1" passes and "a/b" does not.
    if (platform::trim(name).empty() || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos) return false;
    return true;
}

}  // namespace

Form30::Form30() : Form("Form30", "Save User Files") {
    Text1.on_change = [this] { make_save_name(); };
    Text2.on_change = [this] { make_save_name(); };
    Check1.on_click = [this] { Check1_Click(); };
    Option1.on_click = [this] { Option1_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { unload(); };
}

void Form30::Form_Load() {
    const Settings& s = cfg();
    // While loading, Check1's click handler returns early, so setting the stored value does not
    // write the config back.
    loading_ = true;
    Label7.set_caption(s.user_files_folder);
    Text2.set_text(s.scan_save_name);
    Text1.set_text(std::to_string(s.scan_save_count));
    Check1.set_value(s.scan_save_increment);
    loading_ = false;
    make_save_name();
}

void Form30::make_save_name() {
    // The counter box passes through Val and then CStr before it is padded, so the name shown uses
    // its number form.
    save_name_ = save_name_of(Text2.text(), platform::CStr(platform::Val(Text1.text())));
    Label5.set_caption(save_name_);
    forms::get<Form32>().Label1.set_caption(save_name_);
}

void Form30::Check1_Click() {
    if (loading_) return;
    cfg().scan_save_increment = static_cast<uint8_t>(Check1.value());
    save_config();
}

void Form30::Option1_Click() {
    cfg().scan_save_count = 0;
    Text1.set_text("0");
    // Unchecks itself and Form32's Option7, so each works as a one-shot reset.
    Option1.set_value(false);
    forms::get<Form32>().Option7.set_value(false);
    make_save_name();
}

// The counter and the settings move on only once the scan is really saved.
void Form30::Command1_Click() {
    const std::string base = Text2.text(), count_text = Text1.text();
    if (!allowed_base_name(base)) {
        platform::MsgBox("Enter a File name without \\ / : * ? \" < > | or ..");
        return;
    }
    if (!platform::whole_number_within(count_text, 0, 32767)) {
        platform::MsgBox("File Count must be a whole number from 0 to 32767");
        return;
    }
    auto count = static_cast<int16_t>(platform::Val(count_text));
    // The increment comes before the copy: a count of 5 saves as base.006 and stores 6.
    if (cfg().scan_save_increment == 1) count = count + 1 > kLastCount ? 0 : static_cast<int16_t>(count + 1);
    save_name_ = save_name_of(base, std::to_string(count));
    // After a failed or refused save, the settings and the counter box stay unchanged.
    if (!save_scanned_file()) return;
    Settings& s = cfg();
    s.scan_save_name = base;
    s.scan_save_count = count;
    Text1.set_text(std::to_string(count));
    save_config();
    forms::get<Form13>().scan_just_done = 255;
    unload();
}

bool Form30::save_scanned_file() {
    const std::string& folder = cfg().user_files_folder;
    destination_ = folder + "\\" + save_name_;
    const std::string& scan = forms::get<Form1>().scan_file_name;
    if (!platform::files::exists(scan)) {
        platform::MsgBox("No Scan to Save, " + scan + " not found");
        return false;
    }
    // Answering No leaves both the existing file and the counter as they were.
    if (platform::files::exists(destination_) &&
        platform::MsgBox(destination_ + " already exists, Overwrite it ?", platform::vbYesNo) != platform::vbYes)
        return false;
    try {
        // The folder is created first, and a failure in either step is reported and counts as not
        // saved.
        platform::files::make_folders(folder);
        platform::files::copy_file(scan, destination_);
    } catch (const platform::RuntimeError& e) {
        platform::MsgBox("Scan not saved as " + destination_ + " : " + e.what());
        return false;
    }
    return true;
}
