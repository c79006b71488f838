#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/convert.h"
#include "platform/files.h"
#include "support/other_users.h"
#include "support/test_runtime.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(Paths, DriveAndNamesIgnoreCase) {
    TestRuntime rt;
    rt.write_file("C:\\Marlo_Config\\marloc.cfg", "one\r\n");
    EXPECT_EQ(files::host_path("C:\\Marlo_Config\\marloc.cfg"), files::host_path("c:\\marlo_config\\MARLOC.CFG"));
    EXPECT_EQ(files::read_bytes("c:\\marlo_config\\MARLOC.CFG"), "one\r\n");
    EXPECT_EQ(files::host_path("C:\\x\\y.txt"), rt.root / "c" / "x" / "y.txt");
}

TEST(Paths, ResolveAgainstTheProgramFolderAndNeverLeaveTheRoot) {
    TestRuntime rt;
    struct Case {
        const char* windows;
        const char* host;  // under the root
    } cases[] = {
        {"plot.tmp", "c/marlo/plot.tmp"},
        {"\\marlo_plot_files\\a.plt", "c/marlo_plot_files/a.plt"},
        {"d:\\data\\..\\x.plt", "d/x.plt"},
        {"C:\\..\\..\\..\\etc\\passwd", "c/etc/passwd"},
        {"..\\..\\..\\..\\escape", "c/escape"},
        {"c:/mixed\\slashes/./f", "c/mixed/slashes/f"},
        {"E:", "e"},
    };
    for (const auto& c : cases) EXPECT_EQ(files::host_path(c.windows), rt.root / c.host) << c.windows;
    EXPECT_EQ(files::normalize("c:\\a\\..\\b\\"), "C:\\b");
}

TEST(Files, MissingFilesAndFoldersAreErrorsTheCallerSees) {
    TestRuntime rt;
    auto number = [](auto f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([] { files::read_bytes("C:\\marlo\\nothing.plt"); }), 53);
    EXPECT_EQ(number([] { files::read_bytes("C:\\no_folder\\nothing.plt"); }), 76);
    EXPECT_EQ(number([] { files::write_bytes_atomic("C:\\no_folder\\x.cfg", "x"); }), 76);
    EXPECT_EQ(number([] { files::write_bytes_replacing("C:\\no_folder\\plot.tmp", "x"); }), 76);
    EXPECT_EQ(number([] { files::InputFile("C:\\marlo\\nothing.plt"); }), 53);
    EXPECT_EQ(number([] { files::InputFile("C:\\no_folder\\nothing.plt"); }), 76);
    EXPECT_EQ(number([] { files::remove_file("C:\\marlo\\nothing.plt"); }), 53);
    EXPECT_EQ(number([] { files::file_length("C:\\marlo\\nothing.plt"); }), 53);
    files::make_folder("C:\\new_folder");
    EXPECT_EQ(number([] { files::make_folder("C:\\new_folder"); }), 75);
}

TEST(Files, AnInterruptedRewriteLeavesTheOldFileWhole) {
    TestRuntime rt;
    files::make_folders("C:\\marlo_config");
    files::write_text_atomic("C:\\marlo_config\\marloc.cfg", "old 1\r\nold 2\r\n");
    {
        files::testing::ScopedHook power_cut(files::testing::before_rename,
                                             [](const fs::path&) { throw std::runtime_error("power cut"); });
        EXPECT_THROW(files::write_text_atomic("C:\\marlo_config\\marloc.cfg", "new\r\n"), std::runtime_error);
    }
    EXPECT_EQ(files::read_bytes("C:\\marlo_config\\marloc.cfg"), "old 1\r\nold 2\r\n");
    EXPECT_EQ(files::list_files("C:\\marlo_config"), std::vector<std::string>{"marloc.cfg"}) << "no temporary left";

    // A file made anew before each use is replaced whole the same way, without waiting for the disk.
    files::write_bytes_replacing("C:\\marlo_config\\plot.tmp", "PU0,0;\r\n");
    {
        files::testing::ScopedHook power_cut(files::testing::before_rename,
                                             [](const fs::path&) { throw std::runtime_error("power cut"); });
        EXPECT_THROW(files::write_bytes_replacing("C:\\marlo_config\\plot.tmp", "PD5,5;\r\n"), std::runtime_error);
    }
    EXPECT_EQ(files::read_bytes("C:\\marlo_config\\plot.tmp"), "PU0,0;\r\n");
    files::write_bytes_replacing("C:\\marlo_config\\plot.tmp", "PD5,5;\r\n");
    EXPECT_EQ(files::read_bytes("C:\\marlo_config\\plot.tmp"), "PD5,5;\r\n");
    EXPECT_EQ(files::list_files("C:\\marlo_config").size(), 2u) << "no temporary left";
}

TEST(Files, AFileIsReadInPiecesToItsEnd) {
    TestRuntime rt;
    files::make_folders("C:\\marlo_plot_files");
    files::write_bytes_atomic("C:\\marlo_plot_files\\a.plt", "PU0,0;PD10,10;");
    files::InputFile file("C:\\marlo_plot_files\\A.PLT");
    char piece[8];
    std::string read;
    for (size_t got; (got = file.read(piece, sizeof piece)) > 0;) read.append(piece, got);
    EXPECT_EQ(read, "PU0,0;PD10,10;");
    EXPECT_EQ(file.read(piece, sizeof piece), 0u);
}

TEST(Files, EightBitTextsSurviveARoundTrip) {
    TestRuntime rt;
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (auto cp : {files::CodePage::Windows1252, files::CodePage::Windows1251})
        EXPECT_EQ(files::encode(files::decode(all, cp), cp), all);
    EXPECT_EQ(files::decode("\xC0\xE1\xE2", files::CodePage::Windows1251), "Абв");
    EXPECT_EQ(files::decode("\xE9\x80", files::CodePage::Windows1252), "é€");
    EXPECT_EQ(files::encode("Ж", files::CodePage::Windows1252), "?");
}

TEST(Files, ReaderTakesLinesAndInputFields) {
    files::TextReader r("12, 34 \r\n\"a,b\"\r\n\r\nlast");
    EXPECT_EQ(r.input_field(), "12");
    EXPECT_EQ(r.input_field(), "34");
    EXPECT_EQ(r.input_field(), "a,b");
    EXPECT_EQ(r.input_field(), "");
    EXPECT_EQ(r.line_input(), "last");
    EXPECT_TRUE(r.eof());
    EXPECT_THROW(r.line_input(), RuntimeError);
}

TEST(Files, PatternsMatchLikeTheFileBoxes) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"A.PLT", "*.plt", true}, {"a.p20", "*.p??", true}, {"a.p2", "*.p??", false}, {"noext", "*.*", true},
        {"x.gbr", "*.plt;*.gbr", true}, {"x.hpg", "*.plt;*.gbr", false}, {"abc", "a?c", true},
    };
    for (const auto& c : cases) EXPECT_EQ(files::matches_pattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

// What a start finds in the program folder and makes of it: a file the folder lacks, an older copy,
// and a copy cut short (what a copy stopped part way leaves: the start of its source, newer than it)
// are made from the source; a whole copy, and one the operator changed since, stay untouched.
TEST(Files, InstallingMakesMissingOlderAndCutShortCopiesAndKeepsTheRest) {
    TestRuntime rt;
    const fs::path shipped = rt.root / "shipped";
    fs::create_directories(shipped);
    const auto now = fs::file_time_type::clock::now();
    const auto hour = std::chrono::hours(1);
    struct Case {
        const char* name;
        const char* source;
        const char* installed;  // nullptr: the folder lacks it
        bool older;             // the copy is older than its source
        bool made_again;
    } cases[] = {
        {"new.lan", "added", nullptr, false, true},
        {"old.lan", "new version", "old copy", true, true},
        {"empty.lan", "@{1\r\nCalibration\r\n}\r\n", "", false, true},
        {"cut.lan", "@{1\r\nCalibration\r\n}\r\n", "@{1\r\nCali", false, true},
        {"whole.lan", "@{1\r\nCalibration\r\n}\r\n", "@{1\r\nCalibration\r\n}\r\n", false, false},
        {"edited.lan", "shipped version", "operator's copy", false, false},
        {"longer.lan", "shipped", "shipped, and the operator's line", false, false},
    };
    files::make_folders("C:\\prog");
    for (const Case& c : cases) {
        std::ofstream(shipped / c.name, std::ios::binary) << c.source;
        fs::last_write_time(shipped / c.name, now - hour);
        if (!c.installed) continue;
        rt.write_file(std::string("C:\\prog\\") + c.name, c.installed);
        fs::last_write_time(rt.host_path(std::string("C:\\prog\\") + c.name), c.older ? now - 2 * hour : now - hour / 2);
    }
    files::install_files(shipped, "C:\\prog");
    for (const Case& c : cases) {
        const std::string installed = std::string("C:\\prog\\") + c.name;
        EXPECT_EQ(rt.read_file(installed), c.made_again ? c.source : c.installed) << c.name;
        if (!c.made_again) {
            EXPECT_EQ(fs::last_write_time(rt.host_path(installed)), now - hour / 2) << c.name << " left untouched";
        }
    }
    EXPECT_EQ(files::list_files("C:\\prog").size(), std::size(cases)) << "no temporary left";
}

// A rename that must not replace refuses a name that is taken, and both files stay as they were.
TEST(Files, ARenameThatMustNotReplaceLeavesATakenNameAlone) {
    TestRuntime rt;
    rt.write_file("C:\\f\\a.plt.tmp~1_1", "older");
    rt.write_file("C:\\f\\a.plt", "new save");
    try {
        files::rename_no_replace("C:\\f\\a.plt.tmp~1_1", "C:\\f\\a.plt");
        ADD_FAILURE() << "replaced";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), kErrFileExists);
    }
    EXPECT_EQ(rt.read_file("C:\\f\\a.plt"), "new save");
    EXPECT_EQ(rt.read_file("C:\\f\\a.plt.tmp~1_1"), "older");
    files::rename_no_replace("C:\\f\\a.plt.tmp~1_1", "C:\\f\\b.plt");
    EXPECT_EQ(rt.read_file("C:\\f\\b.plt"), "older");
    EXPECT_FALSE(files::exists("C:\\f\\a.plt.tmp~1_1"));
}

// A copy, a move or a rename that must keep each file's own name never puts a file in place of one
// whose name differs from it only in letter case: on a file system that holds the two names apart,
// each stays under its own; a file of exactly that name is replaced by a copy or a move. The copy
// taken as a Windows name still replaces the file of its name in any letter case.
TEST(Files, AFileWrittenUnderItsOwnNameNeverReplacesOneWhoseNameDiffersOnlyInLetterCase) {
    TestRuntime rt;
    const fs::path f = rt.host_path("C:\\f");
    fs::create_directories(f);
    const auto put = [&](const char* name, const char* bytes) { std::ofstream(f / name, std::ios::binary) << bytes; };
    const auto text = [&](const char* name) { return rt.read_file(std::string("C:\\f\\") + name); };
    put("cut.plt", "the first file");
    put("source", "the second file");
    files::copy_file("C:\\f\\source", "C:\\f\\Cut.plt", files::Naming::kOwnName);
    EXPECT_EQ(text("cut.plt"), "the first file");
    EXPECT_EQ(text("Cut.plt"), "the second file");
    put("source", "its new version");
    files::copy_file("C:\\f\\source", "C:\\f\\Cut.plt", files::Naming::kOwnName);
    EXPECT_EQ(text("Cut.plt"), "its new version");
    put("moved", "a third file");
    EXPECT_TRUE(files::move_file("C:\\f\\moved", "C:\\f\\CUT.PLT", files::Naming::kOwnName));
    put("aside", "a fourth file");
    files::rename_no_replace("C:\\f\\aside", "C:\\f\\cUT.PLT");
    for (const auto& [name, bytes] : {std::pair{"cut.plt", "the first file"}, std::pair{"Cut.plt", "its new version"},
                                      std::pair{"CUT.PLT", "a third file"}, std::pair{"cUT.PLT", "a fourth file"}}) {
        EXPECT_TRUE(fs::exists(f / name)) << name;
        EXPECT_EQ(text(name), bytes) << name;
    }
    fs::remove(f / "Cut.plt");
    fs::remove(f / "CUT.PLT");
    fs::remove(f / "cUT.PLT");
    files::copy_file("C:\\f\\source", "C:\\f\\CUT.plt");
    EXPECT_EQ(text("cut.plt"), "its new version") << "a Windows name";
    EXPECT_FALSE(fs::exists(f / "CUT.plt"));
}

// A file set aside never takes the place of another set aside under the same mark: one a run of the
// program before this one left (its process had this one's number) stays as it was.
TEST(Files, AFileSetAsideNeverReplacesAnotherSetAside) {
    TestRuntime rt;
    rt.write_file("C:\\f\\a.plt", "first");
    const std::string first = files::set_aside("C:\\f\\a.plt");
    const size_t bar = first.rfind('_');
    const std::string next = first.substr(0, bar + 1) + std::to_string(std::stoi(first.substr(bar + 1)) + 1);
    rt.write_file(next, "left by a run before");
    rt.write_file("C:\\f\\a.plt", "second");
    const std::string second = files::set_aside("C:\\f\\a.plt");
    EXPECT_NE(second, next);
    EXPECT_EQ(rt.read_file(next), "left by a run before");
    EXPECT_EQ(rt.read_file(second), "second");
    EXPECT_EQ(rt.read_file(first), "first");
}

// A file is held open for writing while any descriptor may write it, whoever opened it; a writer
// seen goes on being seen until it closes the file, also under the name it was set aside to.
TEST(Files, AFileIsHeldOpenForWritingWhileADescriptorMayWriteIt) {
    TestRuntime rt;
    rt.write_file("C:\\f\\a.plt", "PU0,0;");
    const fs::path host = rt.host_path("C:\\f\\a.plt");
    EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kNone);
    {
        std::ifstream reading(host);
        EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kNone);
        std::ofstream writing(host, std::ios::app);
        EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kSome);
        const std::string aside = files::set_aside("C:\\f\\a.plt");
        rt.clock.advance(1000);
        EXPECT_EQ(files::writers_of(aside), files::Writers::kSome);
        files::rename_no_replace(aside, "C:\\f\\a.plt");
    }
    EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kNone);
}

// A writer that opens a file just after the program looked through the processes for another file
// of the folder: the system's own word (the read lease refused) counts, whatever that look found.
TEST(Files, AWriterThatOpensAFileAfterALookAtItsFolderIsSeen) {
    TestRuntime rt;
    rt.write_file("C:\\f\\a.plt", "PU0,0;");
    rt.write_file("C:\\f\\b.plt", "PU0,0;");
    {
        std::ofstream writing_b(rt.host_path("C:\\f\\b.plt"), std::ios::app);
        EXPECT_EQ(files::writers_of("C:\\f\\b.plt"), files::Writers::kSome);
    }
    rt.clock.advance(1000);
    std::ofstream writing_a(rt.host_path("C:\\f\\a.plt"), std::ios::app);
    EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kSome);
    writing_a.close();
    EXPECT_EQ(files::writers_of("C:\\f\\a.plt"), files::Writers::kNone);
}

// Another user's writer: the program may take no lease on that user's file and may not see that
// user's descriptors, so whether the file is written to cannot be told, held open or not.
TEST(Files, WhetherAnotherUsersWriterHoldsAFileCannotBeTold) {
    REQUIRE_OTHER_USERS();
    other_users::Writer cad;
    other_users::as_program_user([&] {
        TestRuntime rt;
        files::make_folders("C:\\shared");
        fs::permissions(rt.host_path("C:\\shared"), fs::perms::all);
        ASSERT_TRUE(cad.create(rt.host_path("C:\\shared\\a.plt"), "PU0,0;"));
        EXPECT_EQ(files::writers_of("C:\\shared\\a.plt"), files::Writers::kUnknown) << "held open";
        ASSERT_TRUE(cad.close());
        rt.clock.advance(60000);
        EXPECT_EQ(files::writers_of("C:\\shared\\a.plt"), files::Writers::kUnknown) << "closed";
        rt.write_file("C:\\shared\\own.plt", "PU0,0;");
        std::ofstream writing(rt.host_path("C:\\shared\\own.plt"), std::ios::app);
        EXPECT_EQ(files::writers_of("C:\\shared\\own.plt"), files::Writers::kSome) << "its own writer";
    });
}

// A file set aside is neither listed nor taken for the temporary file of a write: the clean-up of
// those leaves it, and the folder's set-aside files name the files they were set aside from.
TEST(Files, AFileSetAsideIsKeptApartFromTheTemporaryFilesOfWrites) {
    TestRuntime rt;
    rt.write_file("C:\\f\\a.plt", "PU0,0;");
    rt.write_file("C:\\f\\b.plt.tmp~12_3", "half a write");
    const std::string aside = files::set_aside("C:\\f\\a.plt");
    EXPECT_TRUE(files::list_files("C:\\f").empty());
    files::remove_write_temporaries("C:\\f");
    EXPECT_FALSE(files::exists("C:\\f\\b.plt.tmp~12_3"));
    EXPECT_EQ(rt.read_file(aside), "PU0,0;");
    const std::vector<files::SetAside> set_aside = files::list_set_aside("C:\\f");
    ASSERT_EQ(set_aside.size(), 1u);
    EXPECT_EQ(files::join("C:\\f", set_aside[0].aside), aside);
    EXPECT_EQ(set_aside[0].name, "a.plt");
}

namespace {
// A test that fails with a hook set: a failed assertion returns from it at once.
void fails_with_a_hook_set() {
    files::testing::ScopedHook refused(files::testing::refuse_remove, [](const fs::path&) { return true; });
    ASSERT_TRUE(false) << "failed with the hook set";
}
}  // namespace

// A hook a failing test set must not stay behind for the tests after it.
TEST(FileHooks, AFailingTestLeavesNoHookBehind) {
    EXPECT_FATAL_FAILURE(fails_with_a_hook_set(), "failed with the hook set");
    EXPECT_FALSE(files::testing::refuse_remove) << "the hook outlived its test";
}
