/*
 * Tests reading and saving the 113-line settings file through read_config and save_config against
 * a TestRuntime's file store. A missing, short or overflowing file makes read_config return false
 * and show its messages in order. The settings then go back to their defaults, and a refused file
 * is kept beside it with a .bad suffix. Saved text must read back to equal Settings; decimal
 * commas are read but points are written. Text values that would break the one-value-per-line
 * layout are saved empty. The SettingsFile fixture points the file name and user folder at the
 * test drive before each test.
 */
#include "core/config_file.h"

#include <gtest/gtest.h>

#include <limits>


#include "platform/convert.h"
#include "platform/files.h"
#include "support/fixtures.h"
#include "support/start_up.h"
#include "support/test_runtime.h"

namespace files = platform::files;

namespace {

// Shown on its own for a missing file, and as the second message after a refused one.
const char* const kNewInstallationMessage =
    "New installation 'C:\\marlo_config\\marloc.cfg' not found make one";

// What the operator is told of a settings file that is there but refused.
std::string kept_as_bad(const std::string& why) {
    return "The settings file 'C:\\marlo_config\\marloc.cfg' could not be read (" + why +
           "); it is kept as 'C:\\marlo_config\\marloc.cfg.bad' and the settings go back to their defaults";
}

// One entry per line until end of file, so the size counts the file's lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    files::TextReader in(text);
    while (!in.eof()) out.push_back(in.line_input());
    return out;
}

// Every line, the last included, ends in CR LF, the form save_config writes, so saved text can be
// compared byte for byte.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// A file whose line n holds n, with Strings and Doubles that a careless reader would cut at ",".
std::vector<std::string> numbered_lines() {
    // Line n holds n so that any shift of values between lines shows up as a wrong number. The
    // overrides give each line a value valid for its field.
    std::vector<std::string> lines;
    for (int n = 1; n <= 113; ++n) lines.push_back(std::to_string(n));
    lines[3 - 1] = "4";  // the inkjet plotter keeps its baud code
    lines[4 - 1] = "C:\\plots, spring\\";
    lines[5 - 1] = "d:";
    lines[19 - 1] = "Scan, card";
    lines[37 - 1] = "3840";
    lines[41 - 1] = "1.25";
    lines[48 - 1] = "a.plt;<P>b.plt;";
    // Fifteen significant digits that must survive a save and read unchanged.
    lines[60 - 1] = "1.00030009002701";
    lines[62 - 1] = "-0.125";
    return lines;
}

// Each test starts from a fresh TestRuntime whose settings file name and user folder are set here.
class SettingsFile : public ::testing::Test {
protected:
    SettingsFile() {
        config_file().fig_file_name = kSettingsFile;
        cfg().user_files_folder = "C:\\marlo_config\\marlo_user_files";
    }
    void write(const std::vector<std::string>& lines) { rt.write_file(kSettingsFile, join_lines(lines)); }
    std::string saved() { return rt.read_file(kSettingsFile); }

    TestRuntime rt;
};

// The missing file is written anew from defaults, with its folders, and must equal the fixture
// text.
TEST_F(SettingsFile, MissingFileIsANewInstallationWithEveryDefault) {
    rt.host.expect_message(kNewInstallationMessage);
    EXPECT_FALSE(read_config());
    EXPECT_TRUE(files::is_folder("C:\\marlo_config"));
    EXPECT_TRUE(files::is_folder("C:\\marlo_config\\marlo_user_files"));
    EXPECT_EQ(saved(), fixture("core/new_installation.cfg"));
    const Settings& s = cfg();
    EXPECT_EQ(s.sensor_mark_4, 406);
    EXPECT_EQ(s.scale_factor, 0.5);
    EXPECT_EQ(s.baud_div10, 960);
    EXPECT_EQ(s.com_port, 0);
    EXPECT_EQ(s.not_first_run, 0);
    EXPECT_EQ(s.wiggle_frequency, 200);
}

TEST_F(SettingsFile, ShortFileFailsAtTheLastValueAndKeepsTheValuesWithoutDefault) {
    std::vector<std::string> lines = numbered_lines();
    lines.pop_back();
    write(lines);
    rt.host.expect_message(kept_as_bad("Input past end of file"));
    rt.host.expect_message(kNewInstallationMessage);
    EXPECT_FALSE(read_config());
    EXPECT_EQ(rt.read_file(std::string(kSettingsFile) + ".bad"), join_lines(lines)) << "the refused file is kept";

    const Settings& s = cfg();
    // Values without a new-installation default keep what was read.
    EXPECT_EQ(s.plotter1_port, 1);
    EXPECT_EQ(s.frame_width, 7);
    EXPECT_EQ(s.frame_length, 8);
    EXPECT_EQ(s.third_tool_number, 11);
    EXPECT_EQ(s.conversion_type, 20);
    EXPECT_EQ(s.split_marker, 46);
    EXPECT_EQ(s.send_one_at_a_time, 105);
    // Everything else is back at its default.
    EXPECT_EQ(s.plotter_model, 0);
    EXPECT_EQ(s.plot_folder, "\\");
    EXPECT_EQ(s.paper_width, 1600);
    EXPECT_EQ(s.notch_replace_at_end, 0);
    EXPECT_EQ(lines_of(saved()).size(), 113u);
}

TEST_F(SettingsFile, ValueThatDoesNotFitItsTypeIsANewInstallation) {
    struct Case {
        int line;
        const char* text;
    };
    // Each text lies past the range of the field on its line, so reading it overflows and the
    // whole file is refused.
    for (Case c : {Case{1, "300"}, Case{2, "40000"}, Case{35, "3000000000"}, Case{60, "1E+999"}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = numbered_lines();
        lines[c.line - 1] = c.text;
        write(lines);
        rt.host.expect_message(kept_as_bad("Overflow"));
        rt.host.expect_message(kNewInstallationMessage);
        EXPECT_FALSE(read_config());
        EXPECT_EQ(cfg().paper_width, 1600);
    }
}

// A round trip must be exact in both directions: the saved text equals the original, after_save
// fires once, and a fresh Settings reads back equal. The user folder is restored because
// Settings{} clears it.
TEST_F(SettingsFile, SaveThenReadKeepsEveryValue) {
    std::string original = join_lines(numbered_lines());
    rt.write_file(kSettingsFile, original);
    ASSERT_TRUE(read_config());
    const Settings first = cfg();
    EXPECT_EQ(first.plot_folder, "C:\\plots, spring\\");
    EXPECT_EQ(first.scan_save_name, "Scan, card");
    EXPECT_EQ(first.xadjust_factor, 1.00030009002701);
    EXPECT_EQ(first.paper_width, 61);
    EXPECT_EQ(first.replace_line_notches, 113);

    int told = 0;
    config_file().after_save = [&] { ++told; };
    save_config();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(saved(), original);

    cfg() = Settings{};
    cfg().user_files_folder = first.user_files_folder;
    ASSERT_TRUE(read_config());
    EXPECT_TRUE(cfg() == first);
}

TEST_F(SettingsFile, WhateverIsSavedReadsBackToTheSameValue) {
    files::make_folders("C:\\marlo_config");
    const double doubles[] = {std::numeric_limits<double>::max(),        std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::min(),        std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::epsilon(),    1.0 / 3,
                              0.1 + 0.2,                                 -123456789.12345678,
                              1e-300,                                    9007199254740993.0};
    for (double d : doubles) {
        SCOPED_TRACE(d);
        Settings& s = cfg();
        set_new_installation_defaults(s);
        s.scale_factor = d;
        s.xadjust_factor = -d;
        s.skew_error = d / 7;
        s.plotter1_port = 255;
        s.language_code = -32768;
        s.frame_break_length = std::numeric_limits<int32_t>::min();
        s.cut_off_width = std::numeric_limits<int32_t>::max();
        s.scan_save_name = " leading and trailing blanks ";
        const Settings saved_values = s;
        save_config();
        cfg() = Settings{};
        cfg().user_files_folder = saved_values.user_files_folder;
        ASSERT_TRUE(read_config()) << lines_of(saved())[41 - 1];
        EXPECT_EQ(cfg().scale_factor, saved_values.scale_factor);
        EXPECT_EQ(cfg().xadjust_factor, saved_values.xadjust_factor);
        EXPECT_EQ(cfg().skew_error, saved_values.skew_error);
        EXPECT_EQ(config_text(cfg()), config_text(saved_values));
    }
    // Values fifteen digits hold keep the form the file has always had.
    cfg().scale_factor = 0.5;
    cfg().xadjust_factor = 1.00030009002701;
    save_config();
    // A value that fifteen digits hold is written in its short form rather than with extra digits.
    EXPECT_EQ(lines_of(saved())[41 - 1], "0.5");
    EXPECT_EQ(lines_of(saved())[60 - 1], "1.00030009002701");
}

TEST_F(SettingsFile, AUtf8MarkAtTheStartIsNoPartOfTheFirstValue) {
    rt.write_file(kSettingsFile, "\xEF\xBB\xBF" + join_lines(numbered_lines()));
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().plotter1_port, 1);
    EXPECT_EQ(cfg().plot_folder, "C:\\plots, spring\\");
}

TEST_F(SettingsFile, DecimalCommaIsReadAndPointIsWritten) {
    std::vector<std::string> lines = numbered_lines();
    // The commas here are decimal commas in numeric lines, so each line still holds one value.
    lines[41 - 1] = "1,5";
    lines[60 - 1] = "0,9995";
    lines[62 - 1] = "-0,25";
    write(lines);
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().scale_factor, 1.5);
    EXPECT_EQ(cfg().xadjust_factor, 0.9995);
    EXPECT_EQ(cfg().skew_error, -0.25);
    EXPECT_EQ(cfg().paper_width, 61);     // the line after value 60 is not shifted
    EXPECT_EQ(cfg().language_code, 63);   // nor the one after value 62

    save_config();
    std::vector<std::string> written = lines_of(saved());
    EXPECT_EQ(written[41 - 1], "1.5");
    EXPECT_EQ(written[60 - 1], "0.9995");
    EXPECT_EQ(written[62 - 1], "-0.25");
}

TEST_F(SettingsFile, QueueRecallWithACommaIsSavedEmpty) {
    write(numbered_lines());
    ASSERT_TRUE(read_config());
    // A comma in the queue text makes save_config write the line empty, so reading replaces the
    // in-memory value with "".
    cfg().recall_queue = "a,b.plt;c.plt;";
    save_config();
    cfg().recall_queue = "kept in memory";
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().recall_queue, "");
}

// A line break inside a text value would move every later value to the wrong line, and a NUL byte
// would have the next start refuse the whole file.
TEST_F(SettingsFile, TextValueWithALineBreakOrANulIsSavedEmptyAndShiftsNothing) {
    write(numbered_lines());
    ASSERT_TRUE(read_config());
    cfg().plot_folder = "C:\\plots\nnew";
    cfg().scan_save_name = "card\r";
    cfg().recall_queue = "a.plt;\r\nb.plt;";
    save_config();
    EXPECT_EQ(lines_of(saved()).size(), 113u);
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().plot_folder, "");
    EXPECT_EQ(cfg().last_drive, "d:");
    EXPECT_EQ(cfg().scan_save_name, "");
    EXPECT_EQ(cfg().conversion_type, 20);
    EXPECT_EQ(cfg().recall_queue, "");
    EXPECT_EQ(cfg().merge_nest, 49);
    EXPECT_EQ(cfg().replace_line_notches, 113);

    // The literal's length of 5 keeps the NUL byte in the string.
    cfg().scan_save_name = std::string("card\0", 5);
    save_config();
    ASSERT_TRUE(read_config());
    EXPECT_EQ(cfg().scan_save_name, "");
    EXPECT_EQ(cfg().conversion_type, 20);
}

TEST_F(SettingsFile, BaudAndPortRulesAfterAGoodRead) {
    struct Case {
        const char* model;
        const char* plotter2_port;
        int32_t baud;
        int16_t com_port;
    };
    for (Case c : {Case{"2", "0", 960, 1}, Case{"4", "0", 3840, 1}, Case{"4", "5", 3840, 7}}) {
        SCOPED_TRACE(std::string("model ") + c.model + ", second plotter port " + c.plotter2_port);
        std::vector<std::string> lines = numbered_lines();
        lines[3 - 1] = c.model;
        lines[93 - 1] = c.plotter2_port;
        write(lines);
        cfg().com_port = 7;
        ASSERT_TRUE(read_config());
        EXPECT_EQ(cfg().baud_div10, c.baud);
        EXPECT_EQ(cfg().com_port, c.com_port);
    }
}

TEST_F(SettingsFile, FailedSaveTellsTheOperatorAndKeepsTheOldFile) {
    std::string original = join_lines(numbered_lines());
    rt.write_file(kSettingsFile, original);
    ASSERT_TRUE(read_config());
    cfg().plotter_model = 2;

    // The hook throws just before the new file would replace the old one. This checks that the
    // operator is told, the old text is untouched, and no other file is left in the folder.
    files::testing::ScopedHook crash(files::testing::before_rename, [](const std::filesystem::path&) {
        throw platform::RuntimeError(platform::kErrDiskFull, "Disk full");
    });
    rt.host.expect_message(
        "Settings not saved: 'C:\\marlo_config\\marloc.cfg' could not be written (Disk full), the previous settings "
        "file is kept");
    save_config();
    EXPECT_EQ(saved(), original);
    EXPECT_EQ(files::list_files("C:\\marlo_config"), std::vector<std::string>{"marloc.cfg"});
}

}  // namespace
