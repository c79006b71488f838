// Number conversions the forms rely on, with the desktop runtime's rules and "." as the
// decimal point whatever the machine's locale.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A run-time error the way the forms' error traps expect it: a number and a text.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

constexpr int kErrOverflow = 6;
constexpr int kErrBadFileName = 52;
constexpr int kErrFileNotFound = 53;
constexpr int kErrPathNotFound = 76;
constexpr int kErrPathFileAccess = 75;
constexpr int kErrFileExists = 58;
constexpr int kErrDiskFull = 61;
constexpr int kErrBadFileMode = 54;
constexpr int kErrInputPastEnd = 62;
constexpr int kErrTypeMismatch = 13;
constexpr int kErrDeviceIO = 57;

[[noreturn]] void raise_overflow();

// Leading number of a text: blanks, tabs and line feeds are skipped anywhere, "&H"/"&O" prefixes
// give hexadecimal/octal, "E" or "D" give an exponent; text that does not start with a number is 0.
double Val(std::string_view text);

// Number as the runtime's Str shows it: one leading blank when not negative, no zero before the
// point, at most 15 significant digits (" 12", " .5", "-3", " 1E+20").
std::string Str(double value);
// The same without the leading blank, for texts built like CStr ("0.5", "12", "-3").
std::string CStr(double value);
// Shortest plain decimal text (15 significant digits, never an exponent) for device commands
// and the plot stream: "12", "-3", "0.5".
std::string number_text(double value);

// Round to nearest, halves to even; RuntimeError(6) when the result does not fit.
int16_t CInt(double value);
int32_t CLng(double value);
uint8_t CByte(double value);
bool fits_CInt(double value);
bool fits_CLng(double value);
bool fits_CByte(double value);

// Int is the floor; Fix drops the fraction.
double Int(double value);
double Fix(double value);

// Nearest whole number with halves to even, without a range check.
double round_half_even(double value);

// Text that is a plain number, as an operator may type it ("12", "-3.5", " .5"); used where a typed
// entry goes to the device as typed, so that no entry can carry device commands.
bool is_plain_number(std::string_view text);
// A typed entry that is a plain number, whole and within [low, high]; else nothing.
std::optional<double> whole_number_within(std::string_view text, double low, double high);

std::string to_lower_ascii(std::string_view text);
std::string to_upper_ascii(std::string_view text);
std::string trim(std::string_view text);

}  // namespace platform
