// Markers cut on the emulated cutters on the operator's road: the file shown in the Vizor, the
// option or button set as the operator sets it, "Plot", and the cuts read back from the bytes the
// cutter received, each with the tool it was made with, the punches and the frame advances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotfiles/form15.h"
#include "plotfiles/form50.h"
#include "plotfiles/form68.h"
#include "plotfiles/form69.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

struct Point {
    int64_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Point& p) { return o << "(" << p.x << "," << p.y << ")"; }

// A cut on the sheet (x counted from the start of the first frame) and the tool in hand for it;
// 0 is no tool (none chosen yet, or put down by a punch).
struct Cut {
    Point from, to;
    int tool = 0;
    bool operator==(const Cut&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Cut& c) { return o << c.from << "-" << c.to << " tool " << c.tool; }

struct Received {
    std::vector<Cut> cuts;
    std::vector<Point> punches;
    std::vector<int64_t> advances;  // "!G" and "!A", in order
};

// What the cutter made of the bytes it received: the commands one by one, with or without ";".
Received read_back(const std::string& bytes) {
    Received got;
    Point at;
    int64_t offset = 0;
    int tool = 0;
    std::string token;
    auto take = [&](const std::string& t) {
        if (t.size() < 2) return;
        const std::string c = t.substr(0, 2);
        long long a = 0, b = 0;
        const int n = std::sscanf(t.c_str() + 2, "%lld,%lld", &a, &b);
        const Point p{a + offset, b};
        if (c == "SP" && n >= 1) {
            tool = static_cast<int>(a);
        } else if (c == "PU" && n == 2) {
            at = p;
        } else if (c == "PD" && n == 2) {
            got.cuts.push_back({at, p, tool});
            at = p;
        } else if (c == "!*" && n == 2) {
            got.punches.push_back(p);
            at = p;
            tool = 0;
        } else if ((c == "!G" || c == "!A") && n >= 1) {
            got.advances.push_back(a);
            offset += a;
        }
    };
    for (char ch : bytes) {
        if (ch == ';' || ch == '\r' || ch == '\n') {
            take(token);
            token.clear();
        } else {
            token += ch;
        }
    }
    take(token);
    return got;
}

// The cuts of a cutter run, without the zero-length ones.
std::vector<Cut> real_cuts(const Received& r) {
    std::vector<Cut> cuts;
    for (const Cut& c : r.cuts)
        if (!(c.from == c.to)) cuts.push_back(c);
    return cuts;
}

// Plots what is on show; what the cutter received for it.
std::string plot_shown(PlotRun& run) {
    const size_t before = run.device->received().size();
    run.event([&] { run.viewer.Command6.click(); });
    EXPECT_TRUE(run.run_to_end());
    return run.device->received().substr(before);
}

// The operator's settings in their dialogs.
void substitute_punch(PlotRun& run) {
    run.event([] {
        auto& tools = forms::get<Form15>();
        tools.show();
        tools.Check2.click();
        tools.Command2.click();
    });
}
void pen_before_knife(PlotRun& run) {
    run.event([] {
        auto& order = forms::get<Form68>();
        order.show();
        order.Check1.click();
        order.Command1.click();
    });
}
void nearest_first(PlotRun& run) {
    run.event([] {
        auto& order = forms::get<Form50>();
        order.show();
        order.Check1.click();
        order.Command1.click();
    });
}

// A hexagonal hole about its centre, 120 units across, drawn with the knife.
std::string hole(int cx, int cy) {
    auto pair = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    return "PU" + pair(cx + 120, cy) + ";PD" + pair(cx + 60, cy + 104) + "," + pair(cx - 60, cy + 104) + "," +
           pair(cx - 120, cy) + "," + pair(cx - 60, cy - 104) + "," + pair(cx + 60, cy - 104) + "," +
           pair(cx + 120, cy) + ";";
}

}  // namespace

// A punch puts the knife down: every cut after it, in every order and every frame, is made with
// the knife chosen again, and nothing is lost on the way.
TEST(CutterRoad, EveryCutAfterAPunchIsMadeWithTheKnife) {
    struct Case {
        const char* what;
        int model;
        std::string file;
        void (*order)(PlotRun&);
        std::vector<Point> punches;
        std::vector<Cut> cuts;  // in the order they are cut, all with the knife
    };
    const std::vector<Case> cases = {
        {"a punch spilled over two frame breaks",
         5,
         "IN;SP1;PU0,0;PD1000,0;" + hole(44000, 4000) + "PU45000,1000;PD49000,1000;PU61000,1000;PD62000,1000;PU0,0;SP0;",
         nullptr,
         {{44000, 4000}},
         {{{0, 0}, {1000, 0}, 1}, {{45000, 1000}, {49000, 1000}, 1}, {{61000, 1000}, {62000, 1000}, 1}}},
        {"autofeed cutter, a punch spilled over two frame breaks",
         6,
         "IN;SP1;PU0,0;PD1000,0;" + hole(44000, 4000) + "PU45000,1000;PD49000,1000;PU61000,1000;PD62000,1000;PU0,0;SP0;",
         nullptr,
         {{44000, 4000}},
         {{{0, 0}, {1000, 0}, 1}, {{45000, 1000}, {49000, 1000}, 1}, {{61000, 1000}, {62000, 1000}, 1}}},
        {"pen before knife, a hole with its cross and a cut after it",
         5,
         "IN;SP1;" + hole(2000, 2000) + "PU1900,2000;PD2100,2000;PU2000,1900;PD2000,2100;PU3000,1000;PD6000,1000;PU0,0;SP0;",
         pen_before_knife,
         {{2000, 2000}},
         {{{1900, 2000}, {2100, 2000}, 1}, {{2000, 1900}, {2000, 2100}, 1}, {{3000, 1000}, {6000, 1000}, 1}}},
        {"nearest first, the punch ordered first",
         5,
         "IN;SP1;PU3000,1000;PD6000,1000;" + hole(200, 200) + "PU400,400;PD400,2000;PU0,0;SP0;",
         nearest_first,
         {{200, 200}},
         {{{3000, 1000}, {6000, 1000}, 1}, {{400, 400}, {400, 2000}, 1}}},
    };
    for (const Case& c : cases) {
        PlotRun run(c.model);
        run.plot_file("m.plt", c.file);
        substitute_punch(run);
        if (c.order) c.order(run);
        run.show({"m.plt"});
        const Received got = read_back(plot_shown(run));
        EXPECT_EQ(got.punches, c.punches) << c.what;
        EXPECT_EQ(real_cuts(got), c.cuts) << c.what;
    }
}

}  // namespace plot_run_test
