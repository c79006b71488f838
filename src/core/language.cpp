/*
 * Loads the interface texts of the chosen language into a table of sections and items, and hands
 * them out by section and item. load_language opens the file for cfg().language_code and pulls
 * lines through read_lan_line, which skips "@" lines and lets "@{n" lines switch the section. Each
 * remaining line fills the next item of that section, until a line "}" has been stored.
 */
#include "core/language.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace files = platform::files;

namespace {

// Each section takes kLanguageItems + 1 slots so that items 1 to 400 index directly; slot 0 of
// every section is never filled.
struct LanguageTable {
    std::vector<std::string> entries = std::vector<std::string>(kLanguageSections * (kLanguageItems + 1));
    int16_t section = 0;     // kept from one load to the next
    int16_t item_count = 0;  // items of the current section so far
    std::optional<files::TextReader> file;

    // Flat index of a section's item: section 2, item 3 is 2 * 401 + 3 = 805. Callers check both
    // ranges before calling.
    std::string& at(int s, int item) { return entries[static_cast<size_t>(s * (kLanguageItems + 1) + item)]; }
};

LanguageTable& table() { return platform::instance<LanguageTable>(); }

struct LanguageFileError : std::exception {};

// An "@" anywhere in the line, not only at its start, makes it a control line that read_lan_line
// skips.
bool is_control_line(const std::string& line) { return line.find('@') != std::string::npos; }

// "@{n": the section number stands from the line's third character on. One that does not fit
// 16 bits leaves the section as it was and fails the load like any other section out of range.
void take_section_line(const std::string& line) {
    // Control lines without "@{" change nothing here; read_lan_line still skips them.
    if (line.find("@{") == std::string::npos) return;
    double number = platform::Val(line.size() > 2 ? std::string_view(line).substr(2) : std::string_view());
    if (!platform::fits_CInt(number)) throw LanguageFileError();
    table().section = platform::CInt(number);
    table().item_count = 0;
}

}  // namespace

const std::string& language_text(int section, int item) {
    static const std::string none;
    if (section < 0 || section >= kLanguageSections || item < 1 || item > kLanguageItems) return none;
    return table().at(section, item);
}

std::string language_file_name(int language_code) {
    static const std::array<const char*, 8> names{"eng.lan", "eng.lan", "ita.lan", "fra.lan",
                                                  "por.lan", "spa.lan", "cyr.lan", "spare.lan"};
    if (language_code < 0 || language_code >= static_cast<int>(names.size())) return "";
    return names[static_cast<size_t>(language_code)];
}

std::string read_lan_line() {
    auto& file = table().file;
    // The file is open only while load_language runs; a call outside a load fails like a missing
    // file.
    if (!file) throw LanguageFileError();
    std::string line = file->line_input();
    take_section_line(line);
    while (is_control_line(line)) {
        line = file->line_input();
        take_section_line(line);
    }
    return line;
}

void load_language() {
    LanguageTable& t = table();
    try {
        int code = cfg().language_code;
        std::string name = language_file_name(code);
        if (name.empty()) throw LanguageFileError();
        // Code 6 (cyr.lan) is read as Windows-1251, and every other file as Windows-1252.
        auto cp = code == 6 ? files::CodePage::Windows1251 : files::CodePage::Windows1252;
        t.file.emplace(files::read_text(files::current_directory() + name, cp));
        // The section is not reset here: items that come before the file's first "@{" line go into
        // the section the last load ended in.
        t.item_count = 0;
        for (;;) {
            std::string line = read_lan_line();
            ++t.item_count;
            // Item 401, or a section outside 0 to 60, stops the load; items stored before it stay
            // in the table.
            if (t.section < 0 || t.section >= kLanguageSections || t.item_count > kLanguageItems)
                throw LanguageFileError();
            t.at(t.section, t.item_count) = line;
            // The closing "}" is itself stored as the section's last item before the loop ends.
            if (line == "}") break;
        }
        t.file.reset();
    } catch (const std::exception&) {
        t.file.reset();
        platform::MsgBox("language file not found", platform::vbOKOnly);
    }
}
