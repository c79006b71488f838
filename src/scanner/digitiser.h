// The digitiser tablet's presses, decoded and shown in the Vizor window.
#pragma once
#include <string_view>

#include "scanner/packets.h"

// Decodes the bytes that the dispatcher hands to the digitiser and shows each press.
void take_digitiser_bytes(std::string_view bytes);
// The press in the Vizor window's "Digitizer Input" box, and a line to its point in its colour.
void show_digitiser_input(const DigitiserInput& in);
