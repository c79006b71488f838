// The program's own stroke font, in which labels of plot files (HP-GL LB, DMPL text, DXF TEXT and
// MTEXT) are drawn as pen strokes. Each glyph is a string of numbers on a grid of x 0 to 4 and
// y 0 to 6 (lower-case letters have their baseline at y 2): pairs x,y, 68 for pen down, 85 for pen
// up, 100 at the end; the first pair is reached with the pen up.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace plotfiles {

// The glyph strings by index = character code - 31 (0 to 500); "" where a code has no glyph.
// Filled: codes 32 to 122 and 192 to 224 (the Cyrillic capitals of code page 1251, and 224
// drawn like 192).
constexpr int kStrokeFontEntries = 501;
using StrokeFont = std::array<std::string_view, kStrokeFontEntries>;
const StrokeFont& stroke_font();

// One point of a glyph as it is drawn: on the grid, reached with the pen up or down.
struct GlyphPoint {
    int8_t x;
    int8_t y;
    bool pen_down;
};

// Parses every glyph string once (later calls do nothing); the viewer calls it when it loads,
// and the first character drawn does so too.
void load_stroke_font();

// Whether a character code has a glyph (a blank has one without points); and its points.
bool has_glyph(int code);
std::span<const GlyphPoint> glyph_points(int code);

// Reads the next number of a glyph string, from read_position up to and including its ",", and
// moves read_position past it. The end of the string reads as 100, the end of a glyph.
int parse_glyph_numbers(std::string_view glyph, int& read_position);

}  // namespace plotfiles
