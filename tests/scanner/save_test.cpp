// Saving the last scan as a numbered user file.
#include <gtest/gtest.h>

#include <string>

#include "scanner/form30.h"
#include "scanner/form32.h"
#include "support/scanner_run.h"

namespace {

const char* const kScan = "1,80,200\r\n5,88,210\r\n";

class SaveScan : public ::testing::Test {
protected:
    SaveScan() { run.rt.write_file("C:\\marlo\\scan.tmp", kScan); }
    // Shows the dialog, then runs the optional setter in the same event. Typed counts, names and
    // check boxes therefore replace what showing filled in, and the captions read afterwards
    // follow them.
    void open(const std::function<void(Form30&)>& set = {}) {
        run.rt.event([&] {
            dialog.show();
            if (set) set(dialog);
        });
    }
    void save() {
        run.rt.event([&] { dialog.Command1.click(); });
    }
    std::string saved(const std::string& name) const {
        // Reads a saved file from the folder shown in Label7, by its full name with the number,
        // such as "Marlo_File.999".
        return run.rt.read_file("C:\\marlo_config\\marlo_user_files\\" + name);
    }
    ScannerRun run;
    Form30& dialog = forms::get<Form30>();
};

}  // namespace

TEST_F(SaveScan, TheCounterNamesTheFilesAndWrapsAfter999) {
    cfg().scan_save_count = 998;
    open();
    EXPECT_EQ(dialog.Label5.caption(), "Marlo_File.998");
    EXPECT_EQ(dialog.Label7.caption(), "C:\\marlo_config\\marlo_user_files");
    save();
    EXPECT_EQ(saved("Marlo_File.999"), kScan);
    EXPECT_EQ(cfg().scan_save_count, 999);
    EXPECT_EQ(settings_line(run.rt, 32), "999");
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(forms::get<Form32>().Label1.caption(), "Marlo_File.999");
    open();
    save();
    EXPECT_EQ(saved("Marlo_File.000"), kScan);
    EXPECT_EQ(cfg().scan_save_count, 0);
}

TEST_F(SaveScan, NamesFollowTheTypedCountAndTheIncrementChoice) {
    struct Case {
        const char* count;
        int increment;
        const char* shown;  // before saving
        const char* file;   // saved as
    };
    // Counts under 1000 are padded to three digits (5 shows 005), while 1000 keeps four. With
    // increment 0 the shown number is saved. With 1 the number moves on before saving: 41 becomes
    // 042, and 1000 wraps to 000.
    const Case cases[] = {
        {"5", 0, "Marlo_File.005", "Marlo_File.005"},
        {"12", 0, "Marlo_File.012", "Marlo_File.012"},
        {"1000", 0, "Marlo_File.1000", "Marlo_File.1000"},
        {"41", 1, "Marlo_File.041", "Marlo_File.042"},
        {"1000", 1, "Marlo_File.1000", "Marlo_File.000"},
    };
    for (const Case& c : cases) {
        open([&](Form30& d) {
            d.Check1.set_value(c.increment);
            d.Text1.set_text(c.count);
        });
        EXPECT_EQ(dialog.Label5.caption(), c.shown);
        EXPECT_EQ(cfg().scan_save_increment, c.increment);
        save();
        EXPECT_EQ(saved(c.file), kScan) << c.count;
        // Each case starts from an empty folder, because a file already there brings up the
        // overwrite question instead of saving.
        std::filesystem::remove(run.rt.host_path("C:\\marlo_config\\marlo_user_files\\" + std::string(c.file)));
    }
}

TEST_F(SaveScan, ResetSetsTheCountToNoughtWithoutSavingTheSettings) {
    cfg().scan_save_count = 17;
    open();
    std::string file_before = settings_line(run.rt, 32);
    run.rt.event([&] { forms::get<Form32>().Option7.set_value(true); });
    EXPECT_EQ(dialog.Text1.text(), "0");
    EXPECT_EQ(dialog.Label5.caption(), "Marlo_File.000");
    EXPECT_EQ(cfg().scan_save_count, 0);
    EXPECT_FALSE(dialog.Option1.value());
    EXPECT_FALSE(forms::get<Form32>().Option7.value());
    EXPECT_EQ(settings_line(run.rt, 32), file_before);
}

TEST_F(SaveScan, BadNamesAndCountsAreRefusedAndNothingMovesOn) {
    const char* const kNameRefusal = "Enter a File name without \\ / : * ? \" < > | or ..";
    // The names hold nothing, blanks only, separators, a drive colon, a wildcard, two dots or a
    // tab. Each is refused with one message and the dialog stays loaded, so it is unloaded by
    // hand.
    for (const char* bad : {"", "  ", "..\\..\\windows\\win", "a/b", "c:x", "a*", "x..y", "tab\there"}) {
        open([&](Form30& d) { d.Text2.set_text(bad); });
        run.rt.host.expect_message(kNameRefusal);
        save();
        EXPECT_TRUE(dialog.loaded()) << bad;
        run.rt.event([&] { dialog.unload(); });
    }
    // A sign, letters, a fraction and a count over 32767 are each refused.
    for (const char* bad : {"-1", "abc", "2.5", "40000"}) {
        open([&](Form30& d) { d.Text1.set_text(bad); });
        run.rt.host.expect_message("File Count must be a whole number from 0 to 32767");
        save();
        run.rt.event([&] { dialog.unload(); });
    }
    EXPECT_EQ(cfg().scan_save_count, 0);
    EXPECT_EQ(cfg().scan_save_name, "Marlo_File");
    auto folder = run.rt.host_path("C:\\marlo_config\\marlo_user_files");
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder)) << "nothing saved anywhere";
}

TEST_F(SaveScan, AnExistingFileIsOverwrittenOnlyWhenTheOperatorSaysSo) {
    run.rt.write_file("C:\\marlo_config\\marlo_user_files\\Card.001", "kept");
    // With count 0 and the name Card, the next file is Card.001, which the test created first.
    open([](Form30& d) { d.Text2.set_text("Card"); });
    run.rt.host.expect_message("C:\\marlo_config\\marlo_user_files\\Card.001 already exists, Overwrite it ?", platform::vbNo);
    // Answering no keeps the old file and the dialog open, with the count still 0. Answering yes
    // writes the scan and stores the name and count 1.
    save();
    EXPECT_EQ(saved("Card.001"), "kept");
    EXPECT_EQ(cfg().scan_save_count, 0) << "the counter moves on only with a saved scan";
    EXPECT_TRUE(dialog.loaded());
    run.rt.host.expect_message("C:\\marlo_config\\marlo_user_files\\Card.001 already exists, Overwrite it ?", platform::vbYes);
    save();
    EXPECT_EQ(saved("Card.001"), kScan);
    EXPECT_EQ(cfg().scan_save_name, "Card");
    EXPECT_EQ(cfg().scan_save_count, 1);
}

TEST_F(SaveScan, WithoutAScanNothingIsSaved) {
    std::filesystem::remove(run.rt.host_path("C:\\marlo\\scan.tmp"));
    open();
    run.rt.host.expect_message("No Scan to Save, C:\\marlo\\scan.tmp not found");
    save();
    EXPECT_EQ(cfg().scan_save_count, 0);
    EXPECT_TRUE(dialog.loaded());
}
