// The program started from a settings file for a test of its option dialogs, with the queue
// window's reload of the current file counted.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plotfiles/window_links.h"
#include "support/start_up.h"

struct DialogRun {
    TestRuntime rt;
    int reloads = 0;
    explicit DialogRun(const std::function<void(Settings&)>& change = {}) {
        write_settings_file(rt, change);
        EXPECT_FALSE(start_marlo(rt));
        plotfiles::window_links().reload_file = [this] { ++reloads; };
    }
    // The operator's actions, each as one event.
    void click(platform::CommandButton& button) { rt.event([&] { button.click(); }); }
    void click(platform::CheckBox& box) { rt.event([&] { box.click(); }); }
    void click(platform::OptionButton& option) { rt.event([&] { option.click(); }); }
    void show(platform::Form& form) { rt.event([&] { form.show(); }); }
    std::string line(int n) const { return settings_line(rt, n); }
};
