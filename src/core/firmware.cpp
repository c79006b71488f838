#include "core/firmware.h"

#include <cmath>

#include "core/form1.h"
#include "platform/runtime.h"

namespace {

// Versions carry at most a few decimals; a millionth is far below any step between two of them
// and far above the error of reading one.
constexpr double kSameVersion = 1e-6;

int compare_ver(double bound) { return compare_version(forms::get<Form1>().ver, bound); }

}  // namespace

int compare_version(double version, double bound) {
    if (std::fabs(version - bound) < kSameVersion) return 0;
    return version < bound ? -1 : 1;
}

bool ver_above(double bound) { return compare_ver(bound) > 0; }
bool ver_at_least(double bound) { return compare_ver(bound) >= 0; }
bool ver_below(double bound) { return compare_ver(bound) < 0; }
bool ver_at_most(double bound) { return compare_ver(bound) <= 0; }
bool ver_from(double low, double high) { return ver_at_least(low) && ver_below(high); }
bool ver_between(double low, double high) { return ver_above(low) && ver_below(high); }

bool fourth_head_field() { return !ver_above(50.0); }
