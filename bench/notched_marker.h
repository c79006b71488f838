// A cutting marker for the notch and punch processing: pattern pieces side by side, each a closed
// outline with line notches drawn as spikes (out to the tip and straight back), and drill holes
// drawn as 6 mm circles of six vectors with a cross after each (the StyleCad way).
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings.h"

namespace bench {

// What a cutter with a punch makes of such a marker: notches out of the outlines and cut after
// each piece, holes punched, their crosses dropped.
inline void process_notches_and_holes(Settings& s) {
    s.remove_line_notch = 1;
    s.replace_line_notches = 1;
    s.notch_replace_at_end = 0;
    s.substitute_punch = 1;
    s.remove_cross_in_drill = 1;
}

struct MarkerPoint {
    int x, y;
};

struct NotchedMarker {
    std::string hpgl;
    long pieces = 0;
    std::vector<MarkerPoint> notch_tips;   // where each notch points to
    std::vector<MarkerPoint> hole_centres;
    std::vector<MarkerPoint> cross_ends;   // the pen-down ends of the cross strokes
};

inline NotchedMarker make_notched_marker(long pieces, int outline_points = 120, int notches_per_piece = 6,
                                         int holes_per_piece = 2) {
    NotchedMarker m;
    m.pieces = pieces;
    const int rows = 4;
    const double pitch_x = 20000, pitch_y = 16000;  // 500 mm by 400 mm per piece
    const double rx = 9000, ry = 7000;
    const double pi = 3.14159265358979;
    m.hpgl.reserve(static_cast<size_t>(pieces) * (outline_points + 40) * 14);
    m.hpgl += "IN;SP1;";
    char text[64];
    auto add = [&](const char* format, int x, int y) {
        std::snprintf(text, sizeof text, format, x, y);
        m.hpgl += text;
    };
    for (long p = 0; p < pieces; ++p) {
        const double cx = 10000 + static_cast<double>(p / rows) * pitch_x;
        const double cy = 8000 + static_cast<double>(p % rows) * pitch_y;
        const int notch_every = outline_points / notches_per_piece;
        for (int i = 0; i <= outline_points; ++i) {
            const double a = 2 * pi * (i % outline_points) / outline_points;
            const MarkerPoint at{static_cast<int>(std::lround(cx + rx * std::cos(a))),
                                 static_cast<int>(std::lround(cy + ry * std::sin(a)))};
            if (i == 0) {
                add("PU%d,%d;", at.x, at.y);
                continue;
            }
            add("PD%d,%d;", at.x, at.y);
            if (i % notch_every == 0 && i < outline_points) {
                // A 6 mm notch into the piece, towards its centre.
                const MarkerPoint tip{static_cast<int>(std::lround(at.x - 240 * std::cos(a))),
                                      static_cast<int>(std::lround(at.y - 240 * std::sin(a)))};
                add("PD%d,%d;", tip.x, tip.y);
                add("PD%d,%d;", at.x, at.y);
                m.notch_tips.push_back(tip);
            }
        }
        for (int h = 0; h < holes_per_piece; ++h) {
            const int hx = static_cast<int>(cx) - 3000 + 6000 * h, hy = static_cast<int>(cy);
            add("PU%d,%d;", hx - 120, hy);
            for (int k = 1; k <= 6; ++k) {
                const double a = pi * (1 - 2.0 * k / 6);
                add("PD%d,%d;", static_cast<int>(std::lround(hx + 120 * std::cos(a))),
                    static_cast<int>(std::lround(hy + 120 * std::sin(a))));
            }
            m.hole_centres.push_back({hx, hy});
            add("PU%d,%d;", hx - 150, hy);
            add("PD%d,%d;", hx + 150, hy);
            add("PU%d,%d;", hx, hy - 150);
            add("PD%d,%d;", hx, hy + 150);
            m.cross_ends.push_back({hx + 150, hy});
            m.cross_ends.push_back({hx, hy + 150});
        }
    }
    m.hpgl += "PU0,0;SP0;";
    return m;
}

}  // namespace bench
