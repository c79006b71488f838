// The two settings reports the operator reads at a glance: the program's own settings, and the
// parameters stored in the plotter, in words.
#pragma once
#include <functional>
#include <string>

inline const char* const kSettingsReportFile = "c:\\marlo_config\\marlo_config.doc";
inline const char* const kPlotterReportFile = "c:\\marlo_config\\plotter_config.doc";

// The report being written: its lines, CR LF ended. An empty line separates the groups: it goes
// before each heading (a line that begins with "---", or a section's title) that follows text.
class ReportFile {
public:
    void line(const std::string& text = "");
    void heading(const std::string& text);
    const std::string& text() const { return text_; }

private:
    enum class Last { Empty, Heading, Text };
    void add(const std::string& text, Last kind);
    std::string text_;
    Last last_ = Last::Empty;
};

void write_settings_report(ReportFile& out);
// Asks the plotter for its stored parameters and writes them.
void write_plotter_report(ReportFile& out);

// Writes the report file anew (its folder made when missing) and opens it for the operator to read.
void show_report(const std::string& path, const std::function<void(ReportFile&)>& writer);
