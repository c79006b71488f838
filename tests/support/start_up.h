// Start-up helpers for tests of programs that link the core: a settings file as an earlier run
// would have left it, and the start of the program as main() makes it.
#pragma once
#include <functional>
#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "platform/files.h"
#include "support/test_runtime.h"

inline const char* const kSettingsFile = "C:\\marlo_config\\marloc.cfg";

// What the main window's Exit says when the folder watch keeps the program running.
inline std::string still_watching(const std::string& folder) {
    return "The folder watch goes on: files dropped into " + folder + " are still plotted while the \"Marlo File "
           "Control\" window stays minimized. To end the program, untick \"Auto Detect all Files in the current "
           "folder\" in that window, then Exit.";
}

// Writes the new-installation values, changed as the test asks, as the settings file of the
// runtime in use (scripted or Qt).
inline void write_settings_file(const std::function<void(Settings&)>& change = {}) {
    Settings s;
    set_new_installation_defaults(s);
    if (change) change(s);
    platform::files::make_folders("C:\\marlo_config");
    platform::files::write_text_atomic(kSettingsFile, config_text(s));
}
inline void write_settings_file(const TestRuntime&, const std::function<void(Settings&)>& change = {}) {
    write_settings_file(change);
}

// Line n (from 1) of the settings file as it stands.
inline std::string settings_line(const TestRuntime& rt, int n) {
    std::string text = rt.read_file(kSettingsFile);
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        start = text.find("\r\n", start);
        if (start == std::string::npos) return "";
        start += 2;
    }
    return text.substr(start, text.find("\r\n", start) - start);
}

// Loads the main window, whose Form_Load brings the program up; true when the program ended.
inline bool start_marlo(TestRuntime& rt) {
    return rt.event([] { forms::get<Form1>().load(); });
}
