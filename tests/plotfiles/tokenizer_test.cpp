#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

TEST(Tokenizer, CutsTheStreamIntoCommandsAndPairs) {
    expect_reads({
        {"IN;SP1;PU0,0;PD1000,0,1000,1000;", {"SP,1,0", "PU,0,0", "PD,1000,0", "PD,1000,1000"}},
        // A pair closes at the separator of the next number, at ";", at a line feed or at a letter.
        {"PD;PA10,20,30,40;", {"PD,10,20", "PD,30,40"}},
        {"PU0,0\nPD10,20\nPD30,40PU50,60PD70,80;", {"PU,0,0", "PD,10,20", "PD,30,40", "PU,50,60", "PD,70,80"}},
        {"SP1PA1000,100PD2500,100\r\nPU650,1150;", {"SP,1,0", "PU,1000,100", "PD,2500,100", "PU,650,1150"}},
        // A blank separates only right after a digit; blanks and one comma are one separator.
        {"SP1;PD 100 200;PD 300, 400,  500 , 600;", {"SP,1,0", "PD,100,200", "PD,300,400", "PD,500,600"}},
        // The command the file ends on is finished without its ";".
        {"PU0,0;PD100,100", {"PU,0,0", "PD,100,100"}},
        {"PU0,0;PD100,100,", {"PU,0,0", "PD,100,100"}},
        // A comment runs to the first ";".
        {"CO text;PU0,0;PD5,5;", {"PU,0,0", "PD,5,5"}},
        {"<comment PD1,1;PU0,0;PD5,5;", {"PU,0,0", "PD,5,5"}},
        // Device-control sequences never reach the interpreter, their numbers included.
        {"PU0,0;\x1b.O;PD10,10;\x1b.KPD99,99;PD20,20;\x1b.(;\x1b.I81;;17:PD30,30;\x1b.N;19:IN;PD40,40;"
         "\x1b.I81PD50,50;",
         {"PU,0,0", "PD,10,10", "PD,20,20", "PD,30,30", "PD,40,40", "PD,50,50"}},
        {"PU0,0;LB\x03PD10,10;", {"PU,0,0", "PD,10,10"}},  // an empty label draws nothing
        // Commands are case-sensitive; "+" is a sign.
        {"pd10,10;PD+20,20;PD30,30;", {"PD,20,20", "PD,30,30"}},
        // Numbers of every length up to nine digits, with and without their sign, leading zeros.
        {"PD1,-12,123,-1234,12345,123456;PD-1234567,12345678,-123456789,0000000000007;PD0012,-0,9,98;",
         {"PD,1,-12", "PD,123,-1234", "PD,12345,123456", "PD,-1234567,12345678", "PD,-123456789,7", "PD,12,0",
          "PD,9,98"}},
    });
}

// Label text is captured up to its terminator and drawn, so the commands in it are not read.
TEST(Tokenizer, LabelTextIsDrawnNotRead) {
    struct Case {
        std::string stream, label_alone;
    } cases[] = {
        {"PU0,0;LBPD5,5;\x03PD10,10;", "PU0,0;LBPD5,5;\x03"},
        {"DT@;PU0,0;LBHELLO;PD1,1@PD10,10;", "PU0,0;LBHELLO;PD1,1\x03"},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        Records want = read_stream(rt, c.label_alone);
        EXPECT_GT(want.size(), 10u) << c.label_alone;
        want.push_back("PD,10,10");
        EXPECT_EQ(read_stream(rt, c.stream), want) << c.stream;
    }
}

TEST(Tokenizer, ACommandWithoutNumbersSeesTheNumbersBeforeIt) {
    TestRuntime rt;
    EXPECT_EQ(read_stream(rt, "IN;PU100,200;PD;"), Records({"PU,100,200"}));
    auto& r = reader();
    EXPECT_EQ(r.param_digit_seen, 0);
    EXPECT_EQ(r.param_x, 100);
    EXPECT_EQ(r.param_y, 200);
    EXPECT_EQ(r.pen_state, cmd::PD);
    // A bare SP is pen 0, as in HP-GL: no tool change to the coordinates before it.
    EXPECT_EQ(read_stream(rt, "SP2;PD100,200;SP;PA300,200;"), Records({"SP,2,0", "PD,100,200", "PU,300,200"}));
}

TEST(Tokenizer, FractionsAreKeptToEightDigits) {
    TestRuntime rt;
    auto& r = reader();
    read_stream(rt, "DI-1.5,2.25;");
    EXPECT_DOUBLE_EQ(r.di_run, -1.5);
    EXPECT_DOUBLE_EQ(r.di_rise, 2.25);
    read_stream(rt, "DI0.5000000099999999,0.12345678912;");
    EXPECT_EQ(r.di_run, 0.5);
    EXPECT_DOUBLE_EQ(r.di_rise, 0.12345678);
    read_stream(rt, "SI0.2,0.3;");
    EXPECT_EQ(r.char_width, 20);
    EXPECT_EQ(r.char_height, 20);
}

TEST(Tokenizer, ALabelKeepsItsFirst500Characters) {
    TestRuntime rt;
    auto& r = reader();
    std::string text = "PU0,0;LB" + std::string(500, 'A') + std::string(100, 'B') + "\x03PD10,10;";
    Records first_500 = read_stream(rt, "PU0,0;LB" + std::string(500, 'A') + "\x03PD10,10;");
    EXPECT_EQ(read_stream(rt, text), first_500);
    EXPECT_EQ(r.label_text[500], 'A');
    EXPECT_EQ(r.label_count, 0);
}

TEST(Tokenizer, ALabelShowsTheInternalFont) {
    TestRuntime rt;
    std::map<InfoLabel, std::string> shown;
    window_links().show_info = [&](InfoLabel which, const std::string& text) { shown[which] = text; };
    read_stream(rt, "IN;PU0,0;LBAB\x03");
    EXPECT_EQ(shown[InfoLabel::Font], "Internal");
    EXPECT_EQ(shown[InfoLabel::Format], "HPGL");
    EXPECT_EQ(shown[InfoLabel::Resolution], "0.025mm");
}

TEST(Tokenizer, AnUnreadableOrEmptyFileGivesAMessageAndAnEmptyDrawing) {
    TestRuntime rt;
    int notices = 0;
    window_links().show_notice = [&](const std::string&) { ++notices; };
    read_stream(rt, "IN;SP1;PR;PD100,0;");
    ASSERT_EQ(vector_store().vector_count, 2);
    notices = 0;
    auto& r = reader();
    r.reset_reading_for_file();
    rt.host.expect_message("Cannot read file C:\\marlo_plot_files\\missing.plt");
    r.read_plot_file("C:\\marlo_plot_files\\missing.plt");
    EXPECT_EQ(vector_store().vector_count, 0);
    EXPECT_EQ(r.file_extent_x, 0);
    EXPECT_EQ(r.carried.current_pen, 1);  // nothing else changed
    EXPECT_EQ(notices, 0);

    read_stream(rt, "IN;SP1;PD100,0;");
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt is empty");
    EXPECT_TRUE(read_stream(rt, "").empty());
    EXPECT_EQ(notices, 1);
}

#if defined(__SANITIZE_ADDRESS__)
#define MARLO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARLO_ADDRESS_SANITIZER 1
#endif
#endif

// A file that the memory cannot hold (here 4 GiB under a limit of the address space) is refused
// like an unreadable one: a message, and an empty store where the last drawing was.
TEST(Tokenizer, AFileLargerThanTheMemoryLeftIsReadInPieces) {
#ifdef MARLO_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto read_under_a_limit = [] {
        TestRuntime rt;
        read_stream(rt, "IN;SP1;PD100,0;");
        const std::string path = "C:\\marlo_plot_files\\huge.plt";
        rt.write_file(path, "IN;SP1;PU0,0;");
        std::filesystem::resize_file(rt.host_path(path), 100ull << 20);  // sparse: no disk is used
        std::ofstream(rt.host_path(path), std::ios::binary | std::ios::app) << "PD100,0;";
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t headroom = 64ull << 20;
        const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom,
                           RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        reader().reset_reading_for_file();
        reader().read_plot_file(path);
        const bool read = stored() == Records({"SP,1,0", "PU,0,0", "PD,100,0"}) && rt.host.messages().empty();
        std::_Exit(read ? 0 : 1);
    };
    EXPECT_EXIT(read_under_a_limit(), ::testing::ExitedWithCode(0), "");
}

TEST(Tokenizer, TheReadingNoticeIsShownUnlessTheQueueRunsUnattended) {
    TestRuntime rt;
    std::vector<std::string> notices;
    int hidden = 0;
    window_links().show_notice = [&](const std::string& text) { notices.push_back(text); };
    window_links().hide_notice = [&] { ++hidden; };
    read_stream(rt, "PD1,1;");
    EXPECT_EQ(notices, std::vector<std::string>({"Reading File - Please Wait"}));
    EXPECT_EQ(hidden, 1);
    cfg().auto_detect_files = 1;
    read_stream(rt, "PD1,1;");
    EXPECT_EQ(notices.size(), 1u);
    cfg().pause_on_new_file = 1;
    read_stream(rt, "PD1,1;");
    EXPECT_EQ(notices.size(), 2u);
}

TEST(Tokenizer, MergedFilesAppendAndEndWithTheirMarker) {
    TestRuntime rt;
    cfg().merge_nest = 1;
    read_stream(rt, "IN;SP1;PD5,5;");
    EXPECT_EQ(read_stream(rt, "IN;SP2;PD6,6;"), Records({"SP,1,0", "PD,5,5", "!E,0,0", "SP,2,0", "PD,6,6", "!E,0,0"}));
}

// Every command keeps its own numbers, optional ones included: an arc's sweep and chord angle, a
// circle's chord angle and a line type's length and mode are no pair of another command, and
// numbers beyond a command's own are none of it. Pen moves, scaling points and input windows go
// on being read pair by pair.
TEST(Tokenizer, EachCommandKeepsItsOwnNumbers) {
    struct Case {
        std::string stream;
        std::string reads_as;  // gives what this stream gives; empty: nothing to compare
        std::function<void(const Reader&)> state = [](const Reader&) {};
    };
    auto line_type = [](int32_t type) { return [type](const Reader& r) { EXPECT_EQ(r.line_type, type); }; };
    auto char_size = [](int32_t w, int32_t h) {
        return [w, h](const Reader& r) {
            EXPECT_EQ(r.char_width, w);
            EXPECT_EQ(r.char_height, h);
        };
    };
    auto direction = [](double run, double rise) {
        return [run, rise](const Reader& r) {
            EXPECT_EQ(r.di_run, run);
            EXPECT_EQ(r.di_rise, rise);
        };
    };
    auto window = [](uint8_t on, int32_t extent) {
        return [on, extent](const Reader& r) {
            EXPECT_EQ(r.carried.input_window_on, on);
            EXPECT_EQ(r.carried.display_extent_x, extent);
        };
    };
    const Case cases[] = {
        // AA x,y[,sweep[,chord]]: a 10-degree arc from (2000,1000) about (1000,1000) is one chord.
        {"PU2000,1000;PD;AA1000,1000,10;", "PU2000,1000;PD1985,1174;"},
        {"PU2000,1000;PD;AA1000,1000,10,5;", "PU2000,1000;PD1996,1087,1985,1174;"},
        {"PU2000,1000;PD;AA1000,1000,10,5,7,8;", "PU2000,1000;PD1996,1087,1985,1174;"},
        {"PU1400,1000;PD;AA1000,1000;", "PU1400,1000;PD;AA1000,1000,360;"},
        {"PU1400,1000;PD;AA1000,1000,360,5;", "PU1400,1000;PD;AA1000,1000,360;"},
        // CI radius[,chord]
        {"PU1000,1000;CI400,5;", "PU1000,1000;CI400;"},
        {"PU1000,1000;CI400,5,300;", "PU1000,1000;CI400;"},
        // LT [type[,length[,mode]]]: dashed or solid by the type alone.
        {"LT3,4;PU0,0;PD2000,0;", "LT3;PU0,0;PD2000,0;", line_type(3)},
        {"LT3,4,0;PU0,0;PD2000,0;", "LT3;PU0,0;PD2000,0;", line_type(3)},
        {"LT3,4,7;PU0,0;PD2000,0;", "LT3;PU0,0;PD2000,0;", line_type(3)},
        {"LT3;LT;PU0,0;PD2000,0;", "PU0,0;PD2000,0;", line_type(0)},
        // SP [pen], SI [width,height], DI [run,rise], LO [position], IN [n]
        {"SP2;PD1,1;SP;PA5,5;", "SP2;PD1,1;SP0;PA5,5;"},
        {"SI0.2,0.3;SI;", "", char_size(28, 25)},
        {"SI0.2,0.3;", "", char_size(20, 20)},
        {"DI0,1;DI;", "", direction(1, 0)},
        {"DI0,1;", "", direction(0, 1)},
        {"LO4;LO;", "", [](const Reader& r) { EXPECT_EQ(r.label_origin, 0); }},
        {"PR;IN1;PD10,10;", "PD10,10;"},
        // IP [p1x,p1y[,p2x,p2y]] and IW [x1,y1,x2,y2]: pairs.
        {"IP;PD1000,0;", "PD1000,0;"},
        {"IP1016;PD1000,0;", "PD1016,0;"},
        {"IP0,0,1000,1000;PD1000,0;", "PD1000,0;"},
        {"IW;PD8000,0;", "PD8000,0;", window(0, 8000)},
        {"IW0,0,5000,4000;PD8000,0;", "PD8000,0;", window(1, 5000)},
        // PU, PD [x,y ...]: pairs.
        {"PU;PD;PD10,20,30,40;", "PD10,20;PD30,40;"},
        // VS [speed[,pen]], PG [n]: nothing drawn.
        {"PD1,1;VS10;PD2,2;", "PD1,1;PD2,2;"},
        {"PD1,1;VS10,2;PD2,2;", "PD1,1;PD2,2;"},
        {"PD1,1;PG;PD2,2;", "PD1,1;PD2,2;"},
        {"PD1,1;PG1;PD2,2;", "PD1,1;PD2,2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        TestRuntime rt;
        set_new_installation_defaults(cfg());
        const Records got = read_stream(rt, c.stream);
        c.state(reader());
        if (!c.reads_as.empty()) {
            EXPECT_EQ(got, read_fresh(c.reads_as, [] {}));
        }
    }
}

namespace {

// The file as another program may write it: `plus` puts "+" before every number without a sign,
// `comma` replaces every comma between numbers, `end` every ";". Text from `keep` on (a label)
// stays as it is.
std::string rewritten(const std::string& plain, bool plus, const std::string& comma, const std::string& end,
                      size_t keep = std::string::npos) {
    std::string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if (i >= keep) {
            out += c;
            continue;
        }
        const bool starts_number = (std::isdigit(static_cast<unsigned char>(c)) || c == '.') &&
                                   (i == 0 || !(std::isdigit(static_cast<unsigned char>(plain[i - 1])) ||
                                                plain[i - 1] == '.' || plain[i - 1] == '-'));
        if (plus && starts_number) out += '+';
        if (c == ',')
            out += comma;
        else if (c == ';')
            out += end;
        else
            out += c;
    }
    return out;
}

}  // namespace

// Numbers written as other programs write them read as their plain writing: "+" before a number is
// its sign; a line break (LF or CR LF) inside a command's numbers, alone or beside a comma,
// separates them as a comma does, and a sign right after a digit starts the next number; line
// breaks between commands end them as ";" does. For every command, on a pen plotter and a cutter.
TEST(Tokenizer, SignsAndLineBreaksReadAsThePlainWriting) {
    struct Case {
        std::string plain;
        std::string label = "";  // drawn after the commands, as it stands
    };
    const Case cases[] = {
        {"PU2000,1000;PD3000,3000;PU;"},
        {"PU2000,1000;PD2000,1000,3000,2000,4000,2000;PU;"},
        {"PU-2000,-1000;PD-3000,3000,3000,-3000;PA-1000.5,-2000.25;PU;"},
        {"PU2000,1000;PD;AA1000,1000,90;PU;"},
        {"PU2000,1000;PD;AA1000,1000,-90,5;PD2000,3000;PU;"},
        {"PU1400,1000;PD;AA1000,1000,360;PU;"},
        {"PU1400,1000;PD;AA1000,1000;PD5000,5000;PU;"},
        {"PU1000,1000;CI400,5;PD2000,2000;PU;"},
        {"PU1000,1000;CI400;PD2000,2000;PU;"},
        {"LT3,4,0;PU0,0;PD2000,0;LT;PD4000,0;PU;"},
        {"SP2;PU0,0;PD100,100;SP1;PD200,100;SP0;"},
        {"IP1016;PU0,0;PD1000,1000;PU;"},
        {"IP0,0,1000,1000;PU0,0;PD1000,1000;PU;"},
        {"IW0,0,5000,4000;PU0,0;PD8000,1000;PU;"},
        {"PU1000,1000;PR;PD500,0,0,500,-500,0;PA;PD0,0;PU;"},
        {"!A2000;PU0,0;PD100,0;!G1000;PU;"},
        {"!*5000,6000;PU0,0;PD100,0;PU;"},
        {"SI0.5,0.75;DI0,1;LO4;PU3000,3000;", "LBAB\x03"},
    };
    struct Writing {
        bool plus;
        std::string comma, end;
    };
    const Writing writings[] = {
        {true, ",", ";"},       {false, "\n", ";"},      {false, "\r\n", ";"}, {false, ",\n", ";"},
        {false, ",\r\n", ";"},  {false, "\n,", ";"},     {false, ",", "\n"},   {false, ",", "\r\n"},
        {false, ",", ";\r\n"},  {true, "\r\n", "\r\n"},  {true, ",\n", "\n"},  {true, "", ";"},
    };
    for (int16_t model : {int16_t{1}, int16_t{5}}) {
        auto settings = [model] { cfg().plotter_model = model; };
        for (const Case& c : cases) {
            const std::string plain = c.plain + c.label;
            const Records want = read_fresh(plain, settings);
            ASSERT_FALSE(want.empty()) << plain;
            for (const Writing& w : writings) {
                if (w.comma.empty() && !w.plus) continue;
                // Without a comma the numbers are separated by their signs alone.
                const std::string written = rewritten(plain, w.plus, w.comma, w.end, c.plain.size());
                EXPECT_EQ(read_fresh(written, settings), want) << "model " << model << ": " << written;
            }
        }
    }
}

// The faults these writings gave, each against what the file draws.
TEST(Tokenizer, NumbersAcrossALineBreakStayWithTheirCommand) {
    expect_reads({
        {"PU+2000,+1000;PD+3000,+3000;", {"PU,2000,1000", "PD,3000,3000"}},
        {"PU2000,1000;PD2000,1000,3000,\n2000,4000,2000;", {"PU,2000,1000", "PD,2000,1000", "PD,3000,2000", "PD,4000,2000"}},
        // One circle with its chord angle, not a second one of radius 5.
        {"PU1000,1000;CI400,\r\n5;", read_fresh("PU1000,1000;CI400;", [] {}), [] {}, "CI400, CR LF 5"},
        // A quarter arc, not a drill circle.
        {"PU2000,1000;PD;AA1000,1000,\n90;", read_fresh("PU2000,1000;PD1985,1174,1940,1342,1866,1500,1766,1643,1643,1766,1500,1866,1342,1940,1174,1985,1000,2000;", [] {}), [] {}, "AA LF 90"},
        {"PU2000,1000;PD;AA1000,\r\n1000,90;", read_fresh("PU2000,1000;PD;AA1000,1000,90;", [] {}), [] {}, "AA1000, CR LF 1000,90"},
        {"PU2000,1000;PD;AA1000,1000,+90;", read_fresh("PU2000,1000;PD;AA1000,1000,90;", [] {}), [] {}, "AA +90"},
        // A line break between commands, or where a list of pairs breaks, reads as today.
        {"SP1\nPU0,0\nPD10,20,\n30,40\r\nPD50,60\nPU\n", {"SP,1,0", "PU,0,0", "PD,10,20", "PD,30,40", "PD,50,60"}},
    });
}

// An arc whose sweep or chord angle is written as a word that is no number draws nothing, and the
// operator is told the file has one; the rest of the file is drawn. A word of command letters
// where a sweep may stand is read as those commands, as before.
TEST(Tokenizer, AnArcWhoseSweepIsNoNumberDrawsNothingAndIsNamed) {
    const std::string told = "File C:\\marlo_plot_files\\test.plt has an arc whose sweep or chord angle is not a number: it is not drawn";
    const Records rest = {"SP,1,0", "PU,2000,1000", "PD,3000,3000"};
    for (const std::string sweep : {"nan", "-nan", "NaN", "inf", "-inf", "INF", "Infinity", "-Infinity", "1.#INF",
                                    "-1.#IND", "1.#QNAN0", "90,nan", "90 -inf", "nan,5", "\r\nnan\r\n"}) {
        TestRuntime rt;
        rt.host.expect_message(told);
        const std::string file = "IN;SP1;PU2000,1000;PD;AA1000,1000," + sweep + ";PD3000,3000;AA1000,1000,inf;";
        EXPECT_EQ(read_stream(rt, file), rest) << sweep;
        EXPECT_TRUE(rt.host.messages().size() == 1) << sweep;
    }
    // "INF" is no IN: the file's units stay.
    TestRuntime rt;
    rt.host.expect_message(told);
    EXPECT_EQ(read_stream(rt, "IP1016;SP1;PU2000,1000;PD;AA1000,1000,INF;PD3000,3000;"),
              Records({"SP,1,0", "PU,2032,1016", "PD,3048,3048"}));
    const std::pair<std::string, std::string> commands[] = {
        {"SP1;PU1400,1000;PD;AA1000,1000,PU3000,3000;", "SP1;PU1400,1000;PD;AA1000,1000;PU3000,3000;"},
        {"SP1;PU2000,1000;PD;AA1000,1000,90 LT3;PD3000,3000;", "SP1;PU2000,1000;PD;AA1000,1000,90;LT3;PD3000,3000;"},
        {"SP1;PU2000,1000;PD;AA1000,1000,LBnan\x03PD3000,3000;", "SP1;PU2000,1000;PD;AA1000,1000;LBnan\x03PD3000,3000;"},
        {"SP1;PU2000,1000;PD;AA1000,1000,90,COnan;PD3000,3000;", "SP1;PU2000,1000;PD;AA1000,1000,90;PD3000,3000;"},
    };
    for (const auto& [file, reads_as] : commands) EXPECT_EQ(read_fresh(file, [] {}), read_fresh(reads_as, [] {})) << file;
}

// However the file is cut into pieces, and with or without the short roads, the writings read as
// the whole file read at once: a sign, a line break or a word that is no number cut off at a
// piece's end goes on in the next.
TEST(Tokenizer, SignsLineBreaksAndNumberWordsReadTheSameInPieces) {
    const std::string file =
        "IN;SP1;PU+2000,+1000;PD+3000,+3000;PU2000,1000;PD2000,1000,3000,\n2000,4000,2000\r\nPD5000-5000+6000-6000;"
        "PU2000,1000;PD;AA1000,\r\n1000,+90;AA1000,1000\n-45\r\n5;PU1000,1000;CI400,\r\n5;PD1000,1000;"
        "PU7100,4000;PD;AA7000,4000,-Infinity;AA7000,4000,90,1.#QNAN;AA7000,4000,360,nan;AA7000,4000,90,LBnan\x03"
        "PU9000,1000;PD;AA8000,1000,450,PU0,0;SP0;";
    auto read = [&file](size_t piece, bool fast) {
        TestRuntime rt;
        set_new_installation_defaults(cfg());
        rt.host.allow_ok_messages(true);
        reader().piece_size = piece;
        reader().fast_roads = fast;
        Records got = read_stream(rt, file);
        for (const auto& m : rt.host.messages()) got.push_back("said: " + m);
        return got;
    };
    const Records whole = read(size_t{1} << 20, false);
    ASSERT_GT(whole.size(), 60u);
    EXPECT_EQ(whole.back().rfind("said: File C:\\marlo_plot_files\\test.plt has an arc", 0), 0u) << whole.back();
    for (size_t piece = 1; piece <= 24; ++piece)
        for (bool fast : {false, true}) EXPECT_EQ(read(piece, fast), whole) << "pieces of " << piece << (fast ? ", short roads" : "");
}
