#include "core/language.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/test_runtime.h"

namespace {

const char* const kNotFound = "language file not found";

// Loads a language file of this test's own as the spare language.
class LanguageFile : public ::testing::Test {
protected:
    void load(const std::string& text) {
        rt.write_file("C:\\marlo\\spare.lan", text);
        cfg().language_code = 7;
        load_language();
    }
    void load_failing(const std::string& text) {
        rt.host.expect_message(kNotFound);
        load(text);
    }

    TestRuntime rt;
};

TEST_F(LanguageFile, SectionLineStartsItsItemsAndEveryOtherLineIsAnItem) {
    load("@ comment before the first section\r\n@{5\r\nfirst\r\n\r\nsecond\r\n@ a note, not an item\r\nthird\r\n}\r\n");
    EXPECT_EQ(language_text(5, 1), "first");
    EXPECT_EQ(language_text(5, 2), "");
    EXPECT_EQ(language_text(5, 3), "second");
    EXPECT_EQ(language_text(5, 4), "third");
    EXPECT_EQ(language_text(5, 5), "}");
    EXPECT_EQ(language_text(0, 1), "");
}

TEST_F(LanguageFile, AUtf8MarkIsSkippedAndTheTextReadAsUtf8) {
    load("\xEF\xBB\xBF@{5\r\nFran\xC3\xA7" "ais\r\n}\r\n");
    EXPECT_EQ(language_text(5, 1), "Fran\u00e7ais");
    EXPECT_EQ(language_text(0, 1), "");
}

TEST_F(LanguageFile, ClosingBraceEndsTheFile) {
    load("@{3\r\none\r\n}\r\nafter the end\r\n@{4\r\nnever\r\n");
    EXPECT_EQ(language_text(3, 2), "}");
    EXPECT_EQ(language_text(3, 3), "");
    EXPECT_EQ(language_text(4, 1), "");
}

TEST_F(LanguageFile, SectionNumberIsTheNumberFromTheThirdCharacter) {
    load("@{ 7.6 the number may be followed by text\r\neight\r\n@{2.5\r\ntwo\r\n}\r\n");
    EXPECT_EQ(language_text(8, 1), "eight");
    EXPECT_EQ(language_text(2, 1), "two");  // halves go to the even neighbour
}

TEST_F(LanguageFile, TheFourHundredAndFirstItemFailsAfterStoringFourHundred) {
    std::string text = "@{9\r\n";
    for (int i = 1; i <= 401; ++i) text += "item " + std::to_string(i) + "\r\n";
    load_failing(text + "}\r\n");
    EXPECT_EQ(language_text(9, 400), "item 400");
}

TEST_F(LanguageFile, MissingClosingBraceKeepsEveryEntryAndFails) {
    load_failing("@{6\r\na\r\nb\r\n");
    EXPECT_EQ(language_text(6, 1), "a");
    EXPECT_EQ(language_text(6, 2), "b");
}

TEST_F(LanguageFile, SectionOutsideTheTableFailsAndKeepsWhatCameBefore) {
    for (const char* section : {"61", "-1", "70000", "99999999999"}) {
        SCOPED_TRACE(section);
        load_failing(std::string("@{4\r\nbefore\r\n@{") + section + "\r\nlost\r\n}\r\n");
        EXPECT_EQ(language_text(4, 1), "before");
    }
}

TEST_F(LanguageFile, MissingFileOrCodeWithoutFileFails) {
    rt.host.expect_message(kNotFound);
    cfg().language_code = 8;
    load_language();
    rt.host.expect_message(kNotFound);
    rt.write_file("C:\\marlo\\spare.lan", "");
    std::filesystem::remove(rt.host_path("C:\\marlo\\spare.lan"));
    cfg().language_code = 7;
    load_language();
}

TEST_F(LanguageFile, TableIsNotClearedBetweenLoads) {
    load("@{5\r\none\r\ntwo\r\nthree\r\n}\r\n");
    load("@{5\r\nuno\r\n}\r\n");
    EXPECT_EQ(language_text(5, 1), "uno");
    EXPECT_EQ(language_text(5, 2), "}");
    EXPECT_EQ(language_text(5, 3), "three");
}

TEST_F(LanguageFile, LinesBeforeTheFirstSectionLineBelongToTheSectionOfTheLastLoad) {
    load("@{12\r\nwait\r\n}\r\n");
    load("early\r\n@{13\r\nlate\r\n}\r\n");
    EXPECT_EQ(language_text(12, 1), "early");
    EXPECT_EQ(language_text(13, 1), "late");
}

// Every window that takes its texts from the language table, with the number of items it reads.
// A window added later adds its row here and its section to all seven files.
struct WindowTexts {
    int section;
    int items;
};
const WindowTexts kWindowTexts[] = {
    {1, 22},   // main window: captions and the help texts
    {4, 4},    // "Calibration reset"
    {5, 11},   // "units"
    {6, 4},    // "Enter Calibration"
    {7, 38},   // "Plotter Controls"
    {8, 29},   // "Marlo File Control": item 1 names the window, 2 to 29 are its captions
    {9, 3},    // "Plotter Size"
    {10, 4},   // "First Installation"
    {11, 10},  // "Progress"
    {12, 1},   // "Wait"
    {15, 6},   // "Define Tools"
    {16, 3},   // "Gerber Drill hole Size"
    {17, 6},   // text height
    {18, 3},   // "Plot " choice
    {19, 5},   // "Marker Spacing"
    {20, 3},   // "Scale"
    {23, 15},  // "Plotter Calibration "
    {28, 5},   // "Frame Size"
    {31, 1},   // the reading notice
    {33, 4},   // "Offset Adjustment"
    {38, 1},   // "Baud Rate change"
    {39, 9},   // "Controls" of the cutters, items 1 and 2 for "Drag Blade Settings"
    {40, 7},   // "Setting Line Match"
    {13, 36},  // "Vizor"
    {14, 5},   // "Border Size"
    {43, 11},  // "USB"
    {44, 5},   // "Split Marker"
    {45, 3},   // "Frame to Frame Adjust"
    {46, 7},   // "Merge Settings"
    {49, 14},  // "Settings/File Details"
    {52, 2},   // "Code enable"
    {60, 4},   // "Line type spacing"
};

TEST(LanguageFiles, EveryFileHoldsEveryItemTheWindowsRead) {
    for (int code = 1; code <= 7; ++code) {
        TestRuntime rt;
        SCOPED_TRACE(language_file_name(code));
        cfg().language_code = static_cast<int16_t>(code);
        load_language();
        EXPECT_TRUE(rt.host.messages().empty());
        for (WindowTexts w : kWindowTexts) {
            SCOPED_TRACE("section " + std::to_string(w.section));
            for (int item = 1; item <= w.items; ++item) {
                EXPECT_NE(language_text(w.section, item), "") << "item " << item;
                EXPECT_NE(language_text(w.section, item), "}") << "item " << item;
            }
            const std::string& beyond = language_text(w.section, w.items + 1);
            EXPECT_TRUE(beyond.empty() || beyond == "}") << "an extra item: " << beyond;
        }
    }
}

TEST(LanguageFiles, TranslationsAreTheirOwnAndCyrillicComesFromCodePage1251) {
    auto text_of = [](int code, int section, int item) {
        TestRuntime rt;
        cfg().language_code = static_cast<int16_t>(code);
        load_language();
        return language_text(section, item);
    };
    std::string english = text_of(1, 1, 1);
    EXPECT_EQ(english, "Calibration and Control");
    for (int code = 2; code <= 6; ++code) EXPECT_NE(text_of(code, 1, 1), english) << language_file_name(code);
    EXPECT_EQ(text_of(6, 1, 1), "Калибровка и управление");
    EXPECT_EQ(text_of(3, 1, 1), "Calibrage et Contrôle");
}

}  // namespace
