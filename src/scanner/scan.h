// A scan of a pattern card: started from the Vizor window's scan entries, its point records
// written to the scan file "scan.tmp" (file 8), ended by the card's last record, which fills the
// scan window.
#pragma once
#include <cstdint>
#include <string>

struct ScanRun {
    int32_t scan_point_count = 0;  // records of the current scan
    bool file_open = false;        // the scan file is open for the points of a scan
    std::string lines;             // its lines so far, written whole when it closes
};
ScanRun& scan_run();

// Creates the scan file anew (closing it first when it is open).
void open_scan_file();
// Writes the lines taken and closes it; nothing when it is not open.
void close_scan_file();

// Whether a scan may start: one that sends the scanner a start command needs the scanner port, and
// without it the operator has been told why and nothing is changed.
bool scan_can_start(bool sends_start_command);
// The scan itself once the Vizor window's Start_scan has shown its scanner panels: a scan of the
// given width in mm (its length is the card's).
void start_scan(int32_t width, int32_t length);
// The Vizor window's scan_command: a scan whose shapes the scanner closes itself ("!C" n ";").
void start_conversion_scan(int16_t n);
// The service test's single pass of the carriage over a 100 mm card ("!T2;").
void start_one_pass_scan();

void handle_scan_point(uint8_t code, int32_t x, int32_t y);
void write_scan_point(uint8_t code, int32_t x, int32_t y);
void end_scan_card();
