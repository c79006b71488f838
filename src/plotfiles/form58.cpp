/*
 * Pen moves pass through plot_hys, which adds an x and y offset chosen by the direction of travel.
 * If an amplitude is set, it then hands the move to wiggle_line to zigzag long horizontal cuts.
 * hys_send_pd writes the result to the port while test_hys is 1, and hands it to the writer
 * otherwise. The tests run through run_test, which starts a test, sends speeds, draws a figure,
 * then clears test_hys and closes the port. The last point, both offsets and previous_dx_ carry
 * over from call to call until start_from_origin resets them.
 */
#include "plotfiles/form58.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/dialog_support.h"
#include "plotfiles/writer.h"

using plotfiles::Cmd;
namespace cmd = plotfiles::cmd;

namespace {

// The firmware version from which the plotter takes the wiggle; it is compared with the main
// window's ver.
constexpr double kWiggleFirmware = 77.0;

// Saturates a 64-bit coordinate to the 32-bit range rather than letting it wrap; for example,
// INT32_MAX + 5 gives INT32_MAX.
int32_t clamped(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

Form1& main_window() { return forms::get<Form1>(); }

}  // namespace

Form58::Form58() : Form("Form58", "Hysteresis") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    // Any edit in any of the seven boxes marks the form changed, so Save/Exit reads and stores
    // them.
    for (platform::TextBox* box : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7})
        box->on_change = [this] { changed_ = 1; };
}

void Form58::Form_Load() {
    const Settings& s = cfg();
    Text1.set_text(std::to_string(s.hys_x_correction));
    Text2.set_text(std::to_string(s.hys_y_correction_pos));
    Text3.set_text(std::to_string(s.hys_test_spacing));
    Text4.set_text(std::to_string(s.hys_y_correction_neg));
    Text5.set_text(std::to_string(s.wiggle_frequency));
    Text6.set_text(std::to_string(s.wiggle_amplitude));
    Text7.set_text(std::to_string(s.wiggle_min_length));
    // Cleared after the boxes are filled, so the load alone does not count as an edit.
    changed_ = 0;
}

// Every box must hold a whole number (the spacing may have a fraction for "Simulate Connector");
// the first that does not is put back as it was and the operator told.
std::optional<Form58::Typed> Form58::typed_values() {
    const Settings& s = cfg();
    // The order of this table fixes the order of v, and the Typed built below depends on it: index
    // 2 is the spacing.
    const std::pair<platform::TextBox*, std::pair<const platform::Label*, int32_t>> boxes[] = {
        {&Text1, {&Label1, s.hys_x_correction}},   {&Text2, {&Label2, s.hys_y_correction_pos}},
        {&Text3, {&Label3, s.hys_test_spacing}},   {&Text4, {&Label4, s.hys_y_correction_neg}},
        {&Text5, {&Label5, s.wiggle_frequency}},   {&Text6, {&Label6, s.wiggle_amplitude}},
        {&Text7, {&Label7, s.wiggle_min_length}}};
    std::array<int32_t, 7> v{};
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const auto& [box, about] = boxes[i];
        const auto whole = plotfiles::entered_whole(
            {*box, about.first->caption(), INT32_MIN, INT32_MAX, std::to_string(about.second)});
        // Stops at the first refusal, so later boxes are not checked at all.
        if (!whole) return std::nullopt;
        v[i] = *whole;
    }
    // exact_spacing is Text3 read once more as a plain number, keeping the fraction that the whole
    // spacing drops.
    return Typed{v[0], v[1], v[2], v[3], v[4], v[5], v[6], *plotfiles::typed_number(Text3.text())};
}

// Save/Exit: the seven values only when a box was changed; the wiggle values are kept for this
// run only (the settings file has no place for them).
void Form58::Command2_Click() {
    // When no box was edited, the stored values are left alone and the dialog just closes.
    if (changed_ == 1) {
        const auto typed = typed_values();
        if (!typed) return;
        use_corrections(*typed);
        // The spacing is the one typed value that use_corrections does not set.
        cfg().hys_test_spacing = typed->spacing;
        save_config();
    }
    unload();
}

// ---- The correction ---------------------------------------------------------------------------

void Form58::plot_hys(Cmd command, int32_t x, int32_t y) {
    const Settings& s = cfg();
    // The differences are taken in 64 bits so that extreme coordinates cannot overflow the
    // subtraction.
    const int64_t dx = int64_t{x} - last_x_, dy = int64_t{y} - last_y_;
    // A rightward move adds hys_x_correction, a leftward move drops it, and a move with no x
    // change keeps the offset in force. For example, with a correction of 8, a move from 0 to 100
    // sends 108, and a following move to 50 sends 50.
    if (dx > 0) x_offset_ = s.hys_x_correction;
    if (dx < 0) x_offset_ = 0;
    // An upward move takes the positive correction after a rightward move, and the negative one
    // after a leftward move or no x move. previous_dx_ is updated only at the end, so it still
    // holds the move before this one.
    if (dy > 0) y_offset_ = previous_dx_ > 0 ? s.hys_y_correction_pos : s.hys_y_correction_neg;
    if (dy < 0) y_offset_ = 0;
    const int64_t X = int64_t{x} + x_offset_, Y = int64_t{y} + y_offset_;
    // A nonzero amplitude switches the wiggle on; with old firmware the warning is shown, but the
    // wiggle is still sent.
    if (s.wiggle_amplitude != 0) {
        if (main_window().ver < kWiggleFirmware) warn_old_firmware();
        wiggle_line(command, clamped(X), clamped(Y));
    } else {
        hys_send_pd(command, X, Y);
    }
    // The point is kept as received, without any offset, so the next direction is judged from the
    // uncorrected path.
    previous_dx_ = dx;
    last_x_ = x;
    last_y_ = y;
}

// Only cuts along x longer than twice the frequency plus the minimum length are wiggled; a
// frequency of 0 or below means no wiggle (it would divide by 0 or never end), and pen-up moves
// are not wiggled.
void Form58::wiggle_line(Cmd command, int32_t x, int32_t y) {
    const Settings& s = cfg();
    const int64_t f = s.wiggle_frequency, a = s.wiggle_amplitude;
    // L is the length a horizontal cut must exceed to be wiggled; a frequency of 20 and a minimum
    // length of 100 give L = 140.
    const int64_t L = 2 * f + s.wiggle_min_length;
    const int64_t wdx = int64_t{x} - last_x_, wdy = int64_t{y} - last_y_;
    if (command != cmd::PD || f <= 0 || wdy != 0 || (wdx >= -L && wdx <= L)) {
        hys_send_pd(command, x, y);
        return;
    }
    // n is the grid index of the start, last_x_ / f rounded half to even, so the zig points fall
    // on multiples of f. For example, 1030 / 20 = 51.5 gives 52, which is even, so side starts at
    // 0 and the first zig goes to y - a.
    const auto n = static_cast<int64_t>(platform::round_half_even(static_cast<double>(last_x_) / static_cast<double>(f)));
    int side = n % 2 == 0 ? 0 : 1;
    auto zig = [&](int64_t g) {
        hys_send_pd(command, g, side == 1 ? y + a : y - a);
        side = 1 - side;
    };
    // Traced with last_x_ 1030, f 20, L 140 and x 1200 (wdx 170): a straight move to 1060, zigs at
    // 1080, 1100, 1120, 1140 and 1160, a stop once 1160 + 60 passes 1200, a straight point at
    // 1180, then 1200.
    if (wdx > L) {
        int64_t g = (n + 1) * f;
        hys_send_pd(command, g, y);
        do {
            g += f;
            zig(g);
        } while (g + 3 * f <= x);
        hys_send_pd(command, g + f, y);
    } else {
        int64_t g = (n - 1) * f;
        hys_send_pd(command, g, y);
        do {
            g -= f;
            zig(g);
        } while (g - 3 * f >= x);
        hys_send_pd(command, g - f, y);
    }
    // Ends exactly on the requested point, which need not lie on the grid.
    hys_send_pd(command, x, y);
}

void Form58::hys_send_pd(Cmd command, int64_t x, int64_t y) {
    // While a test figure runs, the move goes to the port as the command name and x,y; otherwise
    // the writer takes it, saturated to 32 bits either way.
    if (main_window().test_hys == 1)
        port_output(plotfiles::command_name(command) + std::to_string(clamped(x)) + "," + std::to_string(clamped(y)));
    else
        plotfiles::writer().take_corrected_move(command, clamped(x), clamped(y));
}

void Form58::start_from_origin() {
    last_x_ = last_y_ = 0;
    x_offset_ = y_offset_ = 0;
    previous_dx_ = 0;
}

// Once for each plot stream, not for every move of it.
void Form58::warn_old_firmware() {
    // A new plot_serial marks a new plot stream, which lets the message show once more.
    const uint64_t plot = plotfiles::writer().plot_serial;
    if (warned_ && warned_in_plot_ == plot) return;
    warned_ = true;
    warned_in_plot_ = plot;
    platform::MsgBox("Plotter Firmware version too old to run with Wiggle added", platform::vbOKOnly);
}

// ---- The tests ----------------------------------------------------------------------------------

void Form58::Command1_Click() {
    run_test([this](const Typed& t) { test_rh(t.spacing); });
}
void Form58::Command3_Click() {
    run_test([this](const Typed& t) { test_lh(t.spacing); });
}
void Form58::Command4_Click() {
    run_test([this](const Typed& t) { simulate_connector(t.exact_spacing); });
}

// If the send check, the box values or start_test fails, nothing is sent. After the figure,
// test_hys is cleared and the port is closed.
void Form58::run_test(const std::function<void(const Typed&)>& figure) {
    if (refuse_while_sending()) return;
    const auto typed = typed_values();
    if (!typed || !start_test(*typed)) return;
    const Settings& s = cfg();
    plotfiles::on_plotter_port([&] {
        // Each speed is sent as a !V command with its selector, and only when it is above 0.
        const std::pair<int16_t, const char*> speeds[] = {
            {s.top_pen_speed, ",2;"}, {s.top_knife_speed, ",1;"}, {s.curve_speed, ",10;"}, {s.start_speed, ",11;"}};
        for (auto [speed, selector] : speeds)
            if (speed > 0) send("!V" + std::to_string(speed) + selector);
        figure(*typed);
    });
    main_window().test_hys = 0;
    close_port();
}

// The firmware must take the wiggle before anything is sent; the typed values are used for the
// test without being saved.
bool Form58::start_test(const Typed& typed) {
    Form1& main = main_window();
    // version() is called first so that ver is current when the wiggle check reads it.
    main.version();
    if (typed.amplitude > 0 && main.ver < kWiggleFirmware) {
        platform::MsgBox("Plotter Firmware version too old to run with Wiggle added, set wiggle amplitude back to 0");
        return false;
    }
    // Only the last point goes back to the origin; the offsets and previous_dx_ stay as the last
    // moves left them.
    last_x_ = last_y_ = 0;
    open_port();
    if (link().port_open != 1 && !file_port()) return false;  // the operator has been told
    main.test_hys = 1;
    use_corrections(typed);
    return true;
}

void Form58::use_corrections(const Typed& typed) {
    Settings& s = cfg();
    s.hys_x_correction = typed.x_correction;
    s.hys_y_correction_pos = typed.y_correction_pos;
    s.hys_y_correction_neg = typed.y_correction_neg;
    s.wiggle_amplitude = typed.amplitude;
    s.wiggle_frequency = typed.frequency;
    s.wiggle_min_length = typed.min_length;
}

void Form58::send(const std::string& text) { port_output(text); }

// Each point is rounded half to even, saturated to 32 bits and sent pen down through the
// correction.
void Form58::plot_point(double x, double y) {
    plot_hys(cmd::PD, clamped(static_cast<int64_t>(platform::round_half_even(x))),
             clamped(static_cast<int64_t>(platform::round_half_even(y))));
}

// Three nested figures of parallel lines out to the right and back, 2 x spacing apart.
void Form58::test_rh(int32_t spacing) {
    // With a spacing of 10, the three passes use a = 300, 320, 340 and b = 310, 330, 350.
    const double s = spacing;
    double a = 300, b = s + 300;
    for (int pass = 0; pass < 3; ++pass) {
        const double figure[10][2] = {{0, a},
                                      {2000 - a, a},
                                      {2000 - a, a + 4000},
                                      {6000 - a, a + 4000},
                                      {6000 - a, 6000},
                                      {6000 - b, 6000},
                                      {6000 - b, b + 4000},
                                      {2000 - b, b + 4000},
                                      {2000 - b, b},
                                      {0, b}};
        for (const auto& p : figure) plot_point(p[0], p[1]);
        a += 2 * s;
        b += 2 * s;
    }
    // The pen-up return to the origin and the pen put away go straight to the port, without the
    // correction.
    send("PU0,0;SP0;");
}

// The same figures drawn from the right, coming back to the left.
void Form58::test_lh(int32_t spacing) {
    const double s = spacing;
    // Starts at the outermost figure and works inward, with b one spacing inside a; a spacing of
    // 10 gives a = 360 and b = 350.
    double a = 300 + 6 * s, b = a - s;
    send("PU0,0;");
    // The pen-down run to 6000,0 goes through the correction, so the figures start with the
    // rightward x offset in force.
    plot_point(6000, 0);
    for (int pass = 0; pass < 3; ++pass) {
        const double figure[10][2] = {{6000, a},
                                      {a + 4000, a},
                                      {a + 4000, a + 4000},
                                      {a, a + 4000},
                                      {a, 6000},
                                      {b, 6000},
                                      {b, b + 4000},
                                      {b + 4000, b + 4000},
                                      {b + 4000, b},
                                      {6000, b}};
        for (const auto& p : figure) plot_point(p[0], p[1]);
        a -= 2 * s;
        b -= 2 * s;
    }
    main_window().test_hys = 0;
    send("PD6000,0;");
    send("PU0,0;SP0;");
}

// A connector's outline out and back, in two phases of three passes each.
void Form58::simulate_connector(double s) {
    struct Phase {
        double y1, x1, p, q, r, t;  // start values
        double x1_step;             // how X1 moves with each pass; the others are fixed
    };
    // X1 moves left by s on each step in the first phase and right in the second, while Y1, P, Q
    // and T shrink by s and R grows by s.
    const Phase phases[] = {{3000, 1000, 2000, 6000, 3000, 8000, -1}, {500, 1000, 1500, 5000, 3500, 7500, +1}};
    for (size_t k = 0; k < 2; ++k) {
        const Phase& ph = phases[k];
        double Y1 = ph.y1, X1 = ph.x1, P = ph.p, Q = ph.q, R = ph.r, T = ph.t;
        auto move = [&] {
            // Only Y1 and X1 are rounded on each step; P, Q, R and T keep any fraction until
            // plot_point rounds them.
            Y1 = platform::round_half_even(Y1 - s);
            X1 = platform::round_half_even(X1 + ph.x1_step * s);
            P -= s;
            Q -= s;
            R += s;
            T -= s;
        };
        // Each pass draws the outline out and back and steps after each way, so each phase steps
        // six times.
        for (int pass = 0; pass < 3; ++pass) {
            const double out[7][2] = {{0, Y1}, {X1, Y1}, {X1, P}, {R, P}, {R, Q}, {T, Q}, {T, P}};
            for (const auto& p : out) plot_point(p[0], p[1]);
            move();
            const double back[7][2] = {{T, P}, {T, Q}, {R, Q}, {R, P}, {X1, P}, {X1, Y1}, {0, Y1}};
            for (const auto& p : back) plot_point(p[0], p[1]);
            move();
        }
        // test_hys is cleared for the pen up between phases and set again only before the second
        // phase; run_test clears it once more after the last one.
        main_window().test_hys = 0;
        send("PU0,0;SP0;");
        if (k == 0) main_window().test_hys = 1;
    }
}
