// The plotting log "plotter log.doc": one line per file the Vizor window's plot run sends, with
// date, time, marker length and name, cut to its last 600 lines. The window is never shown.
#pragma once
#include <string>
#include <vector>

#include "platform/form.h"

class Form41 : public platform::Form {
public:
    Form41();

    // Appends the line of a file that has started plotting, then keeps the last 600 lines.
    void plotting_log(const std::string& name);
    // Appends a note on a file being plotted, with date and time, then keeps the last 600 lines.
    void plotting_note(const std::string& text);
    // The same for several notes at once.
    void plotting_notes(const std::vector<std::string>& texts);
    // Cuts the log to its last 600 lines when it holds more.
    void check_size();

    static constexpr size_t kLinesKept = 600;

    // The log's path: the queue window's log folder + "\plotter log.doc".
    static std::string log_path();

private:
    void append_lines(const std::vector<std::string>& lines);
};
