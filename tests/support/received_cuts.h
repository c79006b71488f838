// What a cutter made of the bytes it received: every cut with the tool in hand when it was made,
// every punch and every frame advance. Pen moves, tool selections, punches and advances are read
// as the device reads them: a punch puts the tool down, and after an advance ("!G", "!A") x counts
// from the new frame's start, so points are given on the whole sheet. Other commands (set-up,
// queries) move nothing.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace received_cuts {

struct Point {
    int x, y;
    auto operator<=>(const Point&) const = default;
};

// A stretch of the sheet, its ends in a fixed order so that a cut and its reverse are one stretch.
struct Stretch {
    Point a, b;
    Stretch(Point p, Point q) : a(std::min(p, q)), b(std::max(p, q)) {}
    auto operator<=>(const Stretch&) const = default;
};

// One pen-down move from where the pen was, with the tool selected for it; `lifted` when the pen
// went somewhere else raised since the cut before.
struct Cut {
    int tool;
    Point from, to;
    bool lifted;
    Stretch stretch() const { return Stretch(from, to); }
    auto operator<=>(const Cut&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, Point p) { return o << "(" << p.x << "," << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, const Stretch& s) { return o << s.a << "-" << s.b; }
inline std::ostream& operator<<(std::ostream& o, const Cut& c) {
    return o << "SP" << c.tool << " " << c.from << "-" << c.to;
}

using Times = std::map<Stretch, int>;

// A move of the head as it was sent: up ('U'), down ('D') or a punch ('*'), to its point.
struct Move {
    char kind;
    Point to;
    auto operator<=>(const Move&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Move& m) { return o << m.kind << m.to; }

struct Made {
    std::vector<Cut> cuts;  // in the order made; a pen-down to where the pen is cuts nothing
    std::vector<Point> punches;
    std::vector<int> advances;  // "!G" and "!A", in order
    std::vector<Move> moves;    // every move in the order sent, one to where the pen is too

    // How often each stretch was cut, whatever the tool.
    Times times_cut() const {
        Times times;
        for (const Cut& c : cuts) ++times[c.stretch()];
        return times;
    }
    // The stretches cut out and straight back with the knife kept on the line: notches.
    std::set<Stretch> there_and_back() const {
        std::set<Stretch> out;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const Cut &go = cuts[i], &back = cuts[i + 1];
            if (!back.lifted && back.from == go.to && back.to == go.from) out.insert(go.stretch());
        }
        return out;
    }
};

// The numbers of a command's parameters ("PD10,20,30,40" gives 10 20 30 40).
inline std::vector<int> numbers_of(const std::string& params) {
    std::vector<int> numbers;
    const char* at = params.c_str();
    while (*at != '\0') {
        char* end = nullptr;
        const long n = std::strtol(at, &end, 10);
        if (end == at) {
            ++at;
            continue;
        }
        numbers.push_back(static_cast<int>(n));
        at = end;
    }
    return numbers;
}

inline Made made_of(const std::string& received) {
    Made made;
    Point pen{0, 0};
    int tool = 0, frame_start = 0;
    bool lifted = true;
    size_t at = 0;
    while (at < received.size()) {
        size_t end = received.find_first_of(";\r\n", at);
        if (end == std::string::npos) end = received.size();
        std::string command = received.substr(at, end - at);
        at = end + 1;
        command.erase(0, std::min(command.find_first_not_of(" \x03"), command.size()));
        if (command.size() < 2) continue;
        const std::string name = command.substr(0, 2);
        const std::vector<int> n = numbers_of(command.substr(2));
        if (name == "SP") {
            tool = n.empty() ? 0 : n[0];
        } else if (name == "!*" && n.size() >= 2) {
            lifted = lifted || Point{frame_start + n[0], n[1]} != pen;
            pen = {frame_start + n[0], n[1]};
            made.punches.push_back(pen);
            made.moves.push_back({'*', pen});
            tool = 0;
        } else if ((name == "!G" || name == "!A") && !n.empty()) {
            made.advances.push_back(n[0]);
            frame_start += n[0];
        } else if (name == "PU" || name == "PD") {
            for (size_t i = 0; i + 1 < n.size(); i += 2) {
                const Point to{frame_start + n[i], n[i + 1]};
                made.moves.push_back({name[1], to});
                if (to == pen) continue;
                if (name == "PD") {
                    made.cuts.push_back({tool, pen, to, lifted});
                    lifted = false;
                } else {
                    lifted = true;
                }
                pen = to;
            }
        }
    }
    return made;
}

}  // namespace received_cuts
