#include "viewer/form41.h"

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form8.h"
#include "viewer/run_parsing.h"

namespace files = platform::files;

namespace {

std::string read_log() {
    const std::string path = Form41::log_path();
    return files::exists(path) ? files::read_bytes(path) : std::string();
}

// The log is rewritten whole through a temporary file: a failure leaves the old log as it was, and a
// power cut at worst the log without its last line. The log reports nothing to the operator: a line
// it could not write is left out.
void write_log(const std::string& bytes) {
    try {
        files::make_folders(forms::get<Form8>().save_plotter_log);
        files::write_bytes_whole(Form41::log_path(), bytes);
    } catch (const platform::RuntimeError&) {
    }
}

}  // namespace

Form41::Form41() : Form("Form41", "Form41") {}

std::string Form41::log_path() { return forms::get<Form8>().save_plotter_log + "\\plotter log.doc"; }

void Form41::plotting_log(const std::string& name) {
    const double length = platform::Val(forms::get<Form13>().length_along_paper()) / 10;
    append_lines({platform::date_text() + "    " + platform::time_text() + "    Length = " + platform::Str(length) +
                  "cm    " + name});
}

void Form41::plotting_note(const std::string& text) { plotting_notes({text}); }

void Form41::plotting_notes(const std::vector<std::string>& texts) {
    const std::string when = platform::date_text() + "    " + platform::time_text() + "    ";
    std::vector<std::string> lines;
    for (const std::string& text : texts) lines.push_back(when + text);
    append_lines(lines);
}

void Form41::append_lines(const std::vector<std::string>& lines) {
    std::string log;
    try {
        log = read_log();
    } catch (const platform::RuntimeError&) {
        return;  // a log that cannot be read is not rewritten
    }
    // An old log whose last line lacks its end gets one, so the new line stands on its own.
    if (!log.empty() && !log.ends_with("\r\n")) log += "\r\n";
    for (const std::string& line : lines) log += files::encode(line) + "\r\n";
    write_log(viewer::last_lines(log, kLinesKept));
}

void Form41::check_size() {
    try {
        const std::string log = read_log();
        if (viewer::line_count(log) > kLinesKept) write_log(viewer::last_lines(log, kLinesKept));
    } catch (const platform::RuntimeError&) {
    }
}
