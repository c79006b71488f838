/*
 * Implements the runtime-style number conversions. Val reads a leading number through a cursor
 * that skips blanks and hands the characters it gathered to from_chars. Str, CStr and number_text
 * all go through decompose, which rounds to 15 significant digits, and then plain_text, which lays
 * those digits out with or without an exponent. CInt, CLng and CByte round halves to even and
 * raise RuntimeError 6 when the rounded value lies outside the target type. The remaining helpers
 * check typed entries, change ASCII case or trim blanks and tabs.
 */
#include "platform/convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

void raise_overflow() { throw RuntimeError(kErrOverflow, "Overflow"); }

namespace {

// Val skips these even between digits, so "1 2" reads as 12.
bool skippable(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads digits of the given base from a cursor that skips blanks, as Val does.
struct ValCursor {
    std::string_view s;
    size_t i = 0;
    void skip() {
        while (i < s.size() && skippable(s[i])) ++i;
    }
    // Skips first, so every read sees the next non-blank character; '\0' marks the end, and no
    // digit test accepts it.
    char peek() {
        skip();
        return i < s.size() ? s[i] : '\0';
    }
    void next() { ++i; }
};

// Accumulates digits until one is not valid for the base: with base 8, "17" gives 1*8+7 = 15 and
// stops at an '8' or '9'. An empty run gives 0.
double val_radix(ValCursor& c, int base) {
    double v = 0;
    for (;;) {
        char ch = c.peek();
        int d = -1;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        if (d < 0 || d >= base) break;
        v = v * base + d;
        c.next();
    }
    return v;
}

}  // namespace

// Collects a sign, digits, a point and fraction digits into num, then adds an exponent only if it
// has digits; " 1 2.5x" gives "12.5".
double Val(std::string_view text) {
    ValCursor c{text};
    // After a '&' only H or O count; any other character gives 0, and a sign before the '&' is
    // read as a sign with no digits, giving 0.
    if (c.peek() == '&') {
        c.next();
        char k = c.peek();
        if (k == 'h' || k == 'H') { c.next(); return val_radix(c, 16); }
        if (k == 'o' || k == 'O') { c.next(); return val_radix(c, 8); }
        return 0;
    }
    std::string num;
    char ch = c.peek();
    if (ch == '+' || ch == '-') { num += ch; c.next(); }
    bool digits = false;
    while ((ch = c.peek()) >= '0' && ch <= '9') { num += ch; c.next(); digits = true; }
    if (c.peek() == '.') {
        num += '.';
        c.next();
        while ((ch = c.peek()) >= '0' && ch <= '9') { num += ch; c.next(); digits = true; }
    }
    // A sign or a lone point with no digits is no number: "-" and "." give 0.
    if (!digits) return 0;
    ch = c.peek();
    // D is taken as an exponent letter but is written into num as 'e', the only letter from_chars
    // reads.
    if (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D') {
        ValCursor save = c;
        c.next();
        std::string ex = "e";
        char sg = c.peek();
        if (sg == '+' || sg == '-') { ex += sg; c.next(); }
        bool exd = false;
        while ((ch = c.peek()) >= '0' && ch <= '9') { ex += ch; c.next(); exd = true; }
        // Without exponent digits the cursor returns to the letter, so "5e" and "5E+" read as 5.
        if (exd) num += ex; else c = save;
    }
    // from_chars reads the "C" number form, so the locale never matters.
    const char* b = num.data() + (num[0] == '+' ? 1 : 0);
    double v = 0;
    auto res = std::from_chars(b, num.data() + num.size(), v);
    // When out of range, a negative exponent means underflow and gives 0; otherwise the result is
    // infinity with the number's sign, so "1e999" gives HUGE_VAL.
    if (res.ec == std::errc::result_out_of_range) {
        bool tiny = num.find("e-") != std::string::npos;
        v = tiny ? 0.0 : (num[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    return v;
}

namespace {

// Digits and decimal exponent of a value rounded to 15 significant digits, trailing zeros dropped.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for 0
    int exp10 = 0;       // value = 0.digits x 10^exp10
    bool negative = false;
};

// "%.14e" rounds to 15 significant digits. For 123.45 it gives "1.23450000000000e+02", so mant is
// "12345" after trimming and exp10 is 3. Zero, infinities and NaN return empty digits and so print
// as "0".
Decimal decompose(double v) {
    Decimal d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.negative = v < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde±x, "C" style
    std::string s(buf);
    size_t e = s.find('e');
    // The first digit plus the 14 digits after the point, with the point itself left out.
    std::string mant = s.substr(0, 1) + s.substr(2, e - 2);
    int ex = std::atoi(s.c_str() + e + 1);
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    d.digits = mant;
    d.exp10 = ex + 1;
    return d;
}

// Built by appending in place: gcc 12 at -O3 takes the temporaries of "." + text for overlapping
// copies (-Wrestrict) and would stop a Release build.
std::string plain_text(const Decimal& d, bool zero_before_point, bool allow_exponent) {
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const size_t n = d.digits.size();
    // Exponent form is used when exp10 is above 15 or below -2. So 1e20 (exp10 21) gives "1E+20"
    // and 0.0005 (exp10 -3) gives "5E-04", while 0.005 (exp10 -2) stays ".005".
    if (allow_exponent && (d.exp10 > 15 || d.exp10 < -2)) {
        out.push_back(d.digits.front());
        if (n > 1) out.append(1, '.').append(d.digits, 1);
        int ex = d.exp10 - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
        return out.append(buf);
    }
    // Pure fraction: -exp10 zeros come between the point and the digits.
    if (d.exp10 <= 0) {
        if (zero_before_point) out.push_back('0');
        out.append(1, '.').append(static_cast<size_t>(-d.exp10), '0').append(d.digits);
    } else if (static_cast<size_t>(d.exp10) >= n) {
        out.append(d.digits).append(static_cast<size_t>(d.exp10) - n, '0');
    } else {
        // The point falls inside the digits: "12345" with exp10 3 gives "123.45".
        const size_t whole = static_cast<size_t>(d.exp10);
        out.append(d.digits, 0, whole).append(1, '.').append(d.digits, whole);
    }
    return out;
}

}  // namespace

// Zero, including -0, has negative false and so gives " 0".
std::string Str(double value) {
    Decimal d = decompose(value);
    std::string t = plain_text(d, false, true);
    return d.negative ? t : " " + t;
}

std::string CStr(double value) { return plain_text(decompose(value), true, true); }

std::string number_text(double value) { return plain_text(decompose(value), true, false); }

// Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
double round_half_even(double value) { return std::nearbyint(value); }

namespace {
template <typename T>
bool fits(double value) {
    if (!std::isfinite(value)) return false;
    double r = round_half_even(value);
    return r >= static_cast<double>(std::numeric_limits<T>::min()) &&
           r <= static_cast<double>(std::numeric_limits<T>::max());
}
template <typename T>
T convert(double value) {
    if (!fits<T>(value)) raise_overflow();
    return static_cast<T>(round_half_even(value));
}
}  // namespace

bool fits_CInt(double value) { return fits<int16_t>(value); }
bool fits_CLng(double value) { return fits<int32_t>(value); }
bool fits_CByte(double value) { return fits<uint8_t>(value); }
int16_t CInt(double value) { return convert<int16_t>(value); }
int32_t CLng(double value) { return convert<int32_t>(value); }
uint8_t CByte(double value) { return convert<uint8_t>(value); }

// Int(-2.5) is -3, while Fix(-2.5) is -2.
double Int(double value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }

// After trimming, accepts an optional sign, then digits and at most one point, with at least one
// digit. No exponent, '&' prefix or inner blank is allowed, so "1e3" and "1 2" are refused even
// though Val reads them.
bool is_plain_number(std::string_view text) {
    std::string t = trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') digits = true;
        else if (t[i] == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

// Val only sees text that passed is_plain_number, so it reads the whole entry; "3.0" gives 3, and
// "3.5" is refused as not whole.
std::optional<double> whole_number_within(std::string_view text, double low, double high) {
    if (!is_plain_number(text)) return std::nullopt;
    const double v = Val(text);
    if (v != Int(v) || v < low || v > high) return std::nullopt;
    return v;
}

// Changes only A to Z; every other byte passes through unchanged, whatever the locale.
std::string to_lower_ascii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string to_upper_ascii(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Removes only blanks and tabs, whereas Val also skips line feeds and carriage returns.
std::string trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

}  // namespace platform
