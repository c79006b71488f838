/*
 * Checks the conversions between numbers and text. Val reads only the leading number and ignores
 * the C numeric locale. Str and CStr format numbers for display, and number_text formats them for
 * device commands. CInt, CLng and CByte round halves to even and raise error 6 when the result
 * falls outside their range. The is_plain_number and whole_number_within checks are stricter than
 * Val and reject any trailing text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/convert.h"

using namespace platform;

TEST(Val, TakesTheLeadingNumberWhateverTheLocale) {
    // The returned pointer may be overwritten by the next setlocale call, so it is copied into a
    // string, with "C" used when it is null.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    std::string keep = saved ? saved : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal-comma locale where the machine has one
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"12.5abc", 12.5}, {"abc", 0}, {" -3", -3}, {"", 0}, {"1,5", 1}, {" .5", 0.5}, {"1 2 3", 123},
        {"&H1F", 31}, {"&O17", 15}, {"2e3", 2000}, {"2E", 2}, {"1d2", 100}, {"-", 0}, {".", 0}, {"+7", 7},
        {"0.025", 0.025}, {"\t42\n", 42},
    };
    // "1,5" gives 1 and "1 2 3" gives 123: a comma ends the number even under a decimal-comma
    // locale, while blanks inside a number are skipped.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    // EXPECT failures do not return, so the saved locale is always restored here.
    std::setlocale(LC_NUMERIC, keep.c_str());
}

TEST(Val, HugeExponentsDoNotCrash) {
    EXPECT_TRUE(std::isinf(Val("1e999")));
    EXPECT_EQ(Val("1e-999"), 0.0);
    // Four hundred nines overflow a double, and the result is infinity rather than an error.
    EXPECT_TRUE(std::isinf(Val(std::string(400, '9'))));
}

TEST(Str, LeadingBlankAndNoZeroBeforeThePoint) {
    struct Case {
        double value;
        const char* str;
        const char* cstr;
    } cases[] = {
        {0.5, " .5", "0.5"}, {-3, "-3", "-3"}, {12, " 12", "12"}, {0, " 0", "0"}, {-0.25, "-.25", "-0.25"},
        {1e20, " 1E+20", "1E+20"}, {123456789012345.0, " 123456789012345", "123456789012345"},
        {0.1 + 0.2, " .3", "0.3"}, {1.0 / 3, " .333333333333333", "0.333333333333333"}, {100.5, " 100.5", "100.5"},
        {0.0001, " 1E-04", "1E-04"}, {0.001, " .001", "0.001"},
    };
    // Both functions use 15 significant digits, so 0.1 + 0.2 prints as .3 and 1/3 prints as
    // fifteen threes.
    for (const auto& c : cases) {
        EXPECT_EQ(Str(c.value), c.str) << c.value;
        EXPECT_EQ(CStr(c.value), c.cstr) << c.value;
    }
}

TEST(NumberText, PlainShortestForDeviceCommands) {
    EXPECT_EQ(number_text(12), "12");
    EXPECT_EQ(number_text(-3), "-3");
    EXPECT_EQ(number_text(0.5), "0.5");
    EXPECT_EQ(number_text(1e20), "100000000000000000000");
    EXPECT_EQ(number_text(-0.0), "0");
}

TEST(CInt, RoundsHalvesToEvenAndReportsOverflow) {
    struct Case {
        double in;
        int out;
    } cases[] = {{28.5, 28}, {29.5, 30}, {-2.5, -2}, {-3.5, -4}, {0.49, 0}, {32767.4, 32767}, {-32768, -32768}};
    for (const auto& c : cases) EXPECT_EQ(CInt(c.in), c.out) << c.in;
    // 32767.5 rounds to the even 32768, which is out of range, just as 40000 is.
    for (double bad : {40000.0, 32767.5, -32769.0, double(NAN), double(INFINITY)}) {
        try {
            CInt(bad);
            ADD_FAILURE() << "no overflow for " << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    EXPECT_FALSE(fits_CInt(40000));
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    EXPECT_THROW(CLng(2147483648.0), RuntimeError);
    EXPECT_EQ(CByte(255.4), 255);
    EXPECT_THROW(CByte(-1), RuntimeError);
    // 255.5 rounds to the even 256, which is one past the byte range.
    EXPECT_THROW(CByte(255.5), RuntimeError);
}

TEST(Int, FloorsWhileFixTruncates) {
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(2.9), 2);
    EXPECT_EQ(Fix(-2.5), -2);
}

TEST(PlainNumber, OnlyNumbersPass) {
    for (const char* ok : {"12", "-3.5", " .5", "+4", "0"}) EXPECT_TRUE(is_plain_number(ok)) << ok;
    // Unlike Val, an exponent, an inner blank or a comma makes the text fail.
    for (const char* bad : {"", "abc", "1;!Z", "1,2", "-", ".", "1e5", "1 2"}) EXPECT_FALSE(is_plain_number(bad)) << bad;
}

TEST(PlainNumber, AWholeNumberWithinItsRange) {
    EXPECT_EQ(whole_number_within(" 12", 0, 98), 12.0);
    EXPECT_EQ(whole_number_within("-5", -5, 5), -5.0);
    // "5.0" passes because its value is whole, and both bounds are inclusive, so 99 fails against
    // an upper bound of 98.
    EXPECT_EQ(whole_number_within("5.0", -5, 5), 5.0);
    for (const char* bad : {"", "12.5", "99", "-1", "5 ;IN;", "1e1", "x"})
        EXPECT_EQ(whole_number_within(bad, 0, 98), std::nullopt) << bad;
}
