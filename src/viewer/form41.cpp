#include "viewer/form41.h"

#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form8.h"

namespace files = platform::files;

namespace {

// The lines of the log as its bytes stand, without their ends; any length, any number.
std::vector<std::string_view> lines_of(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string_view>& lines, size_t from) {
    std::string out;
    for (size_t i = from; i < lines.size(); ++i) (out += lines[i]) += "\r\n";
    return out;
}

std::string read_log() {
    const std::string path = Form41::log_path();
    return files::exists(path) ? files::read_bytes(path) : std::string();
}

// The log is rewritten whole through a temporary file: a failure leaves the old log as it was.
// The log reports nothing to the operator: a line it could not write is left out.
void write_log(const std::string& bytes) {
    try {
        files::make_folders(forms::get<Form8>().save_plotter_log);
        files::write_bytes_atomic(Form41::log_path(), bytes);
    } catch (const platform::RuntimeError&) {
    }
}

// The log with at most the last lines it keeps.
std::string trimmed(const std::string& bytes) {
    const auto lines = lines_of(bytes);
    if (lines.size() <= Form41::kLinesKept) return bytes;
    return joined(lines, lines.size() - Form41::kLinesKept);
}

}  // namespace

Form41::Form41() : Form("Form41", "Form41") {}

std::string Form41::log_path() { return forms::get<Form8>().save_plotter_log + "\\plotter log.doc"; }

void Form41::plotting_log(const std::string& name) {
    const double length = platform::Val(forms::get<Form13>().Text6.text()) / 10;
    const std::string line = platform::date_text() + "    " + platform::time_text() + "    Length = " +
                             platform::Str(length) + "cm    " + name;
    std::string log;
    try {
        log = read_log();
    } catch (const platform::RuntimeError&) {
        return;  // a log that cannot be read is not rewritten
    }
    // An old log whose last line lacks its end gets one, so the new line stands on its own.
    if (!log.empty() && log.back() != '\n') log += "\r\n";
    write_log(trimmed(log + files::encode(line) + "\r\n"));
}

void Form41::check_size() {
    try {
        const std::string log = read_log();
        if (lines_of(log).size() > kLinesKept) write_log(trimmed(log));
    } catch (const platform::RuntimeError&) {
    }
}
