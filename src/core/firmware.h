// Firmware gates: the plotter's version (the main window's `ver`) against the decimal bounds the
// dialogs test, such as 49.23 or 84.9. A version read as 4923 / 10 / 10 is 49.230000000000004 in
// binary and must still not count as above 49.23, so a version and a bound that differ by less
// than a millionth are the same number. Each test reads `ver` afresh.
#pragma once

// -1, 0 or 1 as the version lies below, at or above the bound.
int compare_version(double version, double bound);

bool ver_above(double bound);                // ver > bound
bool ver_at_least(double bound);             // ver >= bound
bool ver_below(double bound);                // ver < bound
bool ver_at_most(double bound);              // ver <= bound
bool ver_from(double low, double high);      // low <= ver < high
bool ver_between(double low, double high);   // low < ver < high

// Up to firmware 50.0 the inkjet plotter's "!e;" field 2 is its fourth head's offset ("!@"); above
// it that field is the centre line offset, and there is no fourth head.
bool fourth_head_field();
