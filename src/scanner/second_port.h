// The second serial port (the main window's MSComm2), which the scanner and the digitiser share.
// One dispatcher reads it, from the port's receive event and from the scanner's receive timer,
// and hands every byte to one reader: to the scanner while a scan, a scanner test or the
// light-level calibration waits for it, else to the digitiser.
//
// The scanner link: every scanner command goes through open_scanner_port, scanner_output and
// close_scanner_port. The port stays open for the digitiser and the rest of the run, so closing
// the link leaves it open.
#pragma once
#include <string>

#include "platform/serial.h"

platform::MSComm& second_port();

// Reads every byte waiting on the second port and hands it on.
void serve_second_port();

// Has the viewer open the second port when it is not open yet; the operator is told when there is
// none or it cannot be opened.
void open_scanner_port();
// Sends the command as it stands; nothing when the port is not open.
void scanner_output(const std::string& command);
void close_scanner_port();
// The scanner and the digitiser moved to COM n (0: none): the setting saved, the port closed
// where it was and opened on the new one.
void move_second_port(int16_t n);

// A query of the plotter link answered by the scanner while the main window's `scanner` flag is
// set: the same framing (";" + query, the reply read 800 ms later into the reply fields), on the
// second port. One try: a silent scanner leaves a missing reply, it does not end the program.
void query_scanner(const std::string& command);
