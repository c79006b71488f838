// The settings file: 113 values, one a line, in a fixed order, read once at start-up and rewritten
// whole after every change.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings.h"

// Where the settings file lies and who is told of a rewrite; the main window fills both when it
// loads (the path is its fig_file_name, the hook its `settings`).
struct ConfigFile {
    std::string fig_file_name;
    std::function<void()> after_save;
    // Whether, and in which event, the operator was told that a save failed: one event (start-up,
    // a dialog's OK) saves again and again, and one box says it for all of them.
    bool told = false;
    uint64_t told_event = 0;
};
ConfigFile& config_file();

// Reads the 113 values into cfg(); true after a good read. A missing or unreadable file is a new
// installation: every value gets its default, the folders are made, the operator is told and the
// file is written anew (false).
bool read_config();
// Writes all 113 values, through a temporary file so the old one stays whole when the write
// fails (the operator is then told); then runs the after-save hook.
void save_config();
// The folders of a new installation; an existing folder or any other failure is ignored.
void make_config_folder();
void make_user_files_folder();

// Gives every value that has a new-installation default its default; the others keep theirs.
void set_new_installation_defaults(Settings& s);
// The text of the settings file for these values (CR LF lines).
std::string config_text(const Settings& s);
