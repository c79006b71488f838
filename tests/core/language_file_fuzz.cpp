// libFuzzer target: any bytes as a language file, in code page 1252 or, for the Cyrillic file,
// 1251 (the first byte chooses). Every item the windows may ask for stays a text.
#include <cstdint>
#include <string>

#include "core/language.h"
#include "core/settings.h"
#include "plotfiles/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzRun run;
    static const bool folder = [] {
        platform::files::set_current_directory("C:\\fuzz\\");
        return true;
    }();
    (void)folder;
    const bool cyrillic = fuzz::option_byte(data, size) & 1;
    cfg().language_code = cyrillic ? 6 : 7;
    run.input(cyrillic ? "cyr.lan" : "spare.lan", data, size);
    load_language();
    static volatile size_t total = 0;
    for (int section = 0; section < kLanguageSections; ++section)
        for (int item = 1; item <= kLanguageItems; ++item) total = total + language_text(section, item).size();
    return 0;
}
