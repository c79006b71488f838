#include "core/sender.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/command_tracker.h"
#include "core/form1.h"
#include "core/form11.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "viewer/form13.h"
#include "viewer/form63.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

using platform::MsgBox;
using platform::RuntimeError;
namespace files = platform::files;

namespace {

constexpr char kXon = 17;
constexpr char kXoff = 19;
constexpr char kEsc = 27;
// How long the timed plot waits for the plotter's answer to "!O;": it answers once it has drawn
// all its buffer held at the end of the send, which takes a plotter minutes.
constexpr int64_t kTimingReplyWaitMs = 600000;
constexpr double kSecondsPerDay = 86400;
// The most characters of a file name the plotter is given as its label.
constexpr size_t kLabelLength = 32;
// How long the line may take nothing before the operator hears of it. A plotter paused at its
// panel holds the plot with XOFF for as long as its operator needs (paper, pens), so a hold is only
// shown; a line that takes nothing without XOFF has lost its plotter, and the plot stops.
constexpr int64_t kLineStillMs = 30000;
const char* const kHeldNote = "Plotter has taken nothing for 30 seconds: paused at its panel, or out of paper?";
const char* const kStillStopped = "Plot stopped: the plotter took nothing for 30 seconds";

// The plot file being sent, read a piece at a time as it goes out: a file dropped for the plot-only
// window is sent as it stands, however large, without being held whole. Its size is the opened
// file's when the send begins: a file that turns out shorter, or is written to before its last
// piece has been read (what is read belongs to another version of it, or to two), or a read that
// fails, stops the reading, and the plot ends short.
struct PlotInput {
    static constexpr size_t kPiece = 1 << 20;
    std::string path;
    std::unique_ptr<files::InputFile> file;
    size_t size = 0;
    std::string data;         // the piece being sent
    size_t data_at = 0;       // where in the file the piece begins
    size_t next = 0;          // the next character to send
    bool open = false;
    bool sent_whole = false;  // its last character went out: the plot is complete
    bool cut_short = false;   // the file ended before its size
    std::string read_failure; // why a read failed
    bool ended_short = false; // the plot ended for one of the two: nothing follows it on the paper
    bool plotter_cleared = false;  // ESC ".K" has gone out for this plot already
    CommandTracker commands;  // where the plotter stands in what has gone out
    bool at_end() const { return next >= size; }
    bool stopped_short() const { return cut_short || !read_failure.empty(); }
    void start_afresh() {
        cut_short = ended_short = plotter_cleared = false;
        read_failure.clear();
        commands.reset();
    }
    // The bytes from `next` on, as far as the piece in memory holds them (a new piece read when
    // the last is spent); none once the file has stopped short. A piece is looked at after it has
    // been read: a save landing before or while it was read changed the file, and it is dropped.
    std::string_view ahead() {
        if (next >= data_at + data.size() && file && !stopped_short()) {
            const size_t wanted = std::min(kPiece, size - std::min(next, size));
            data.resize(wanted);
            try {
                data.resize(file->read(data.data(), wanted));
                if (file->changed_since_open()) data.clear();
            } catch (const RuntimeError& e) {
                data.clear();
                read_failure = e.what();
            }
            data_at = next;
            if (data.size() < wanted && read_failure.empty()) {
                data.clear();  // what a shorter file holds here belongs to another version of it
                cut_short = true;
            }
        }
        return std::string_view(data).substr(std::min(next - data_at, data.size()));
    }

    // The watch on the line: since when it has taken nothing (or held the plot with XOFF), what
    // the port still held after the last block, and what the status line said before a note.
    int64_t still_since = 0;
    bool held = false;
    size_t unsent_after_block = 0;
    bool noted = false;
    std::string status_before;
};

PlotInput& input() { return platform::instance<PlotInput>(); }

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

Form1& main_window() { return forms::get<Form1>(); }
form11& progress() { return forms::get<form11>(); }

// The viewer and the queue window do work of their own when they load (ports, folder lists), so
// the sender touches their controls only while they are loaded, and reads a box of a viewer that
// is not loaded as the empty box it would show.
template <class F, class Fn>
void if_loaded(Fn&& fn) {
    F& f = forms::get<F>();
    if (f.loaded()) fn(f);
}

// The marker's length along the paper and its width across it, as the viewer shows them (turned,
// its width runs along the paper).
std::string viewer_length() {
    const Form13& v = forms::get<Form13>();
    return v.loaded() ? v.length_along_paper() : "";
}

std::string viewer_width() {
    const Form13& v = forms::get<Form13>();
    return v.loaded() ? v.width_across_paper() : "";
}

// Plotter units of a length as the device commands carry them: a plain whole number.
std::string units(double v) { return platform::number_text(platform::round_half_even(v)); }

// What holds the plot, in the progress windows and the queue window's status line; an empty
// note clears it and gives the status line back.
void show_line_note(const std::string& note) {
    PlotInput& in = input();
    progress().Label10.set_caption(note);
    forms::get<Form63>().Label1.set_caption(note);
    if_loaded<Form8>([&](Form8& q) {
        if (!note.empty() && !in.noted) in.status_before = q.status_message();
        if (!note.empty()) q.show_status(note);
        if (note.empty() && in.noted && q.status_message() == kHeldNote) q.show_status(in.status_before);
    });
    in.noted = !note.empty();
}

void close_plot_file() {
    PlotInput& in = input();
    if (in.noted) show_line_note("");
    in.open = false;
    in.file.reset();
    in.data.clear();
    in.data.shrink_to_fit();
    in.size = in.data_at = in.next = 0;
    in.start_afresh();
}

void show_plot_buttons(bool visible) {
    if_loaded<Form8>([&](Form8& q) { q.Command3.set_visible(visible); });
    if_loaded<Form13>([&](Form13& v) { v.Command6.set_visible(visible); });
}

// The Vizor sends the program's own plot stream: the operator knows it by the entry being plotted.
std::string shown_name(const std::string& path) {
    const std::string& entry = forms::get<Form8>().current_file;
    if (path == main_window().hpgl_file_name && !entry.empty()) return entry;
    return files::file_name_of(path);
}

// A send starts as sending, or as held when the plotter's last word was XOFF.
void show_file_name(const std::string& name) {
    form11& w = progress();
    if (forms::get<Form8>().no_progress_window == 0) w.show();
    w.Text1.set_text(name);
    (link().xoff_held == 1 ? w.Option2 : w.Option1).set_value(true);
    if_loaded<Form8>([&](Form8& q) { q.Text2.set_text(name); });
    forms::get<Form63>().Text1.set_text(name);
}

// The queue window's and the pop-up's progress: emptied as each plot ends, and the file's name
// with them when no more of the run follows.
void clear_send_progress() {
    if_loaded<Form8>([](Form8& q) { q.ProgressBar1.set_value(0); });
    Form63& popup = forms::get<Form63>();
    popup.ProgressBar1.set_value(0);
    if (sender().queue_run != 0) return;
    if_loaded<Form8>([](Form8& q) { q.Text2.set_text(""); });
    popup.hide();
}

void show_progress(double p) {
    progress().ProgressBar1.set_value(p);
    if_loaded<Form8>([&](Form8& q) { q.ProgressBar1.set_value(p); });
    forms::get<Form63>().ProgressBar1.set_value(p);
}

// The port failed while a plot was going out (an adapter pulled out, a port closed under it): the
// plot is not complete, so nothing that follows a sent plot runs, and the run it belonged to ends.
void abandon_send(const std::string& why) {
    Sender& s = sender();
    s.queue_run = 0;
    s.queue_send_mode = 0;
    s.test_sequence_run = 0;
    s.queue_all_sent = 255;
    stop_send_timer();
    close_plot_file();
    s.plot_busy = 0;
    s.sent_at_end = s.bytes_sent;
    s.bytes_sent = 0;
    main_window().time_find = 0;
    forms::get<Form13>().sensor_plot = 0;
    // What the port still holds of the plot is not for the plotter: the port closes at once
    // instead of waiting for a line that takes nothing.
    main_window().MSComm1.set_OutBufferCount(0);
    close_port();
    progress().hide();
    clear_send_progress();
    show_plot_buttons(true);
    if (send_hooks().plot_ended) send_hooks().plot_ended(false);
    MsgBox("Plot stopped: Plotter Port Error " + why + ", Check Connections");
}

// Runs work on the port; a port that fails abandons the send (false).
template <class Fn>
bool on_port(Fn&& work) {
    try {
        work();
        return true;
    } catch (const RuntimeError& e) {
        abandon_send(e.what());
        return false;
    }
}

// The name the plotter shows: a file name of more than four characters loses its extension. The
// name comes from whoever dropped the file: the label carries printable characters only (chr 3
// would end it and let the rest command the plotter), within the label length.
std::string announced_name(const std::string& name) {
    size_t dot = name.find('.');
    bool inner_dot = dot != std::string::npos && dot + 1 < name.size();
    std::string label = name.size() > 4 && inner_dot ? name.substr(0, dot) : name;
    if (label.size() > kLabelLength) label.resize(kLabelLength);
    for (char& c : label)
        if (c < ' ' || c > '~') c = '_';
    return label;
}

// The marker length goes out as a plain number: anything after it would be read as commands.
std::string announced_length() {
    const std::string text = viewer_length();
    if (text.empty() || platform::is_plain_number(text)) return text;
    return platform::number_text(platform::Val(text));
}

void announce_file() {
    if (cfg().plotter_model >= 5) return;
    port_output("LD" + announced_name(forms::get<Form8>().current_file) + '\x03');
    port_output("ML" + announced_length() + ";");
}

// Port number 99: the plot goes into the output file instead of to a plotter.
bool write_output_copy() {
    sender().queue_run = 0;
    progress().hide();
    if_loaded<Form13>([](Form13& v) { v.Command6.set_visible(true); });
    PlotInput& in = input();
    const bool appends = sender().output_appends == 1;
    sender().output_appends = 0;
    try {
        files::make_folders(kOutputFolder);
        if (appends) {
            for (std::string_view piece; !(piece = in.ahead()).empty(); in.next += piece.size())
                files::append_bytes(kOutputFile, piece);
            if (!in.read_failure.empty()) throw RuntimeError(platform::kErrDeviceIO, in.read_failure);
            if (in.cut_short) throw RuntimeError(platform::kErrInputPastEnd, "Input past end of file");
        } else {
            files::copy_file(in.path, kOutputFile);
        }
    } catch (const RuntimeError& e) {
        MsgBox(std::string("Plot File Write Error ") + e.what());
        // The test plots after it would fail the same way.
        sender().test_sequence_run = 0;
        close_plot_file();
        end_plot();
        return false;
    }
    in.sent_whole = true;
    MsgBox("Plot File saved as C:\\marlo_system_output_files\\marlo_hpgl.plt");
    end_plot();
    close_plot_file();
    return true;
}

// The last character of what the plotter sent decides: XOFF holds, XON resumes, anything else is
// shown as an error and changes nothing.
void look_at_plotter(platform::MSComm& port) {
    int waiting = port.InBufferCount();
    if (waiting < 1) return;
    form11& w = progress();
    w.Text3.set_text(platform::Str(waiting));
    std::string batch = port.Input();
    if (batch.empty()) return;
    auto log = [&](const char* word) { w.Text4.set_text(w.Text4.text() + word); };
    switch (batch.back()) {
        case kXoff:
            w.Option2.set_value(true);
            log("Xoff ");
            link().xoff_held = 1;
            break;
        case kXon:
            w.Option1.set_value(true);
            log("Xon ");
            link().xoff_held = 0;
            break;
        default:
            w.Option3.set_value(true);
            log("Err ");
    }
}

// Before each block: the line has moved when the plotter's XOFF or XON changed the state, or, not
// held, when the port holds less than after the last block. A hold is shown once it has lasted;
// a line that takes nothing without XOFF fails like a port that fails.
void watch_the_line(platform::MSComm& port) {
    PlotInput& in = input();
    const int64_t now = platform::now_ms();
    const bool held = link().xoff_held == 1;
    const auto unsent = static_cast<size_t>(port.OutBufferCount());
    if (held != in.held || (!held && (unsent == 0 || unsent < in.unsent_after_block))) {
        in.held = held;
        in.still_since = now;
        if (in.noted) show_line_note("");
        return;
    }
    if (now - in.still_since < kLineStillMs) return;
    if (held) {
        if (!in.noted) show_line_note(kHeldNote);
        return;
    }
    if_loaded<Form8>([](Form8& q) { q.show_status(kStillStopped); });
    throw RuntimeError(platform::kErrDeviceIO, "Device I/O error");
}

void send_block(platform::MSComm& port, size_t budget) {
    // What still waits below the program goes out even after the plotter's XOFF: a block waits for
    // the one before it to be on its way, so that no more than two are ever in flight.
    if (static_cast<size_t>(port.OutBufferCount()) > budget) return;
    PlotInput& in = input();
    const std::string_view block = in.ahead().substr(0, budget);
    const size_t n = block.size();
    if (n == 0) return;
    in.next += n;
    sender().bytes_sent += static_cast<double>(n);
    call(send_hooks().plot_going_out);
    in.commands.take(block);
    port.Output(block);
}

// Seconds since midnight of a time of day written "hh:mm:ss".
double seconds_of(const std::string& time) {
    double total = 0;
    size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        size_t colon = time.find(':', start);
        total = total * 60 + platform::Int(platform::Val(time.substr(start, colon - start)));
        if (colon == std::string::npos) {
            for (int rest = part + 1; rest < 3; ++rest) total *= 60;
            break;
        }
        start = colon + 1;
    }
    return total;
}

// The plotter answers "!O;" once it has worked through the plot, so the answer times the plot.
void time_the_plot(platform::MSComm& port) {
    Form1& f1 = main_window();
    f1.time_find = 0;
    port.Output("!O;");
    int64_t start = platform::now_ms();
    // The windows stay alive while the plotter finishes; an abort meanwhile ends the wait.
    while (port.InBufferCount() <= 2) {
        if (platform::now_ms() - start >= kTimingReplyWaitMs) {
            MsgBox("No reply from Plotter, the time of the plot is not known");
            return;
        }
        platform::sleep_ms(10);
        platform::do_events();
        if (!input().open || !port.PortOpen()) return;
    }
    port.Input();
    double now = seconds_of(platform::time_text());
    double started = seconds_of(f1.time_start);
    if (now < started) now += kSecondsPerDay;  // the plot ran past midnight
    double elapsed = now - started - 7;
    std::string text = "Time taken = " + platform::Str(elapsed) + " Seconds ";
    if (elapsed > 0) {
        double rate = platform::Int(6.9 * 3600 / elapsed + 0.5);
        text += "\rPlot = 6.9 Square Metre's = " + platform::Str(rate) + " Square Metre's per Hour";
    }
    MsgBox(text);
}

// The tick that read the last character ends the plot.
void finish_file() {
    if (send_hooks().plot_sent_whole) send_hooks().plot_sent_whole();
    Sender& s = sender();
    s.plot_busy = 0;
    if (forms::get<Form13>().run_entries_started()) s.queue_run = 0;
    clear_send_progress();
    input().sent_whole = true;
    end_plot();
    if (main_window().now_sending != 1 && forms::get<Form13>().more_than_one != 1) close_port();
}

// The abort sequence goes out whatever state the port is in: a port that fails here has nothing
// more to stop.
void output_regardless(const std::string& text) {
    try {
        port_output(text);
    } catch (const RuntimeError&) {
    }
}

// The command the plotter is in the middle of goes out to its end from the file, so that what
// follows (the abort) never ends it where a block happened to end: the plotter is given only whole
// commands of the file. False when the file cannot give it: it stopped short, or the command runs
// on past any command's length.
bool finish_command_in_flight() {
    constexpr size_t kMostRest = 4096;
    PlotInput& in = input();
    std::string rest;
    while (in.open && !in.at_end()) {
        const std::string_view ahead = in.ahead();
        if (ahead.empty()) return false;
        const size_t n = in.commands.rest_of_command(ahead);
        const std::string_view part = ahead.substr(0, std::min(n, ahead.size()));
        rest += part;
        in.commands.take(part);
        in.next += part.size();
        if (n != std::string_view::npos) break;
        if (rest.size() > kMostRest) return false;
    }
    if (rest.empty()) return true;
    sender().bytes_sent += static_cast<double>(rest.size());
    call(send_hooks().plot_going_out);
    try {
        main_window().MSComm1.Output(rest);
    } catch (const RuntimeError&) {
        // A port that fails now takes nothing more: the abort goes on.
    }
    return true;
}

// Stops the plotter: after a whole command, "!Z;PU0,0;PU0,0;" and, as the plot ends, ESC ".K".
// A command the file cannot finish is dropped first, with ESC ".K", so that nothing ends it.
void stop_the_plotter(bool command_whole) {
    if (!command_whole) {
        output_regardless(std::string(1, kEsc) + ".K");
        input().plotter_cleared = true;
    }
    output_regardless("!Z;PU0,0;PU0,0;");
}

// The file stopped short while it went out: cut by its writer, or a read that failed. The plot ends
// short (no cut-off, no feed); its entry waits with its mark, and what follows it goes on.
void end_short_plot() {
    Sender& s = sender();
    PlotInput& in = input();
    const std::string failure = in.read_failure;
    s.short_for_file = failure.empty() ? viewer::changed_while_plotted(in.path)
                                       : "Plot stopped: Could not read " + in.path + ": " + failure;
    const std::string note = s.short_for_file;
    main_window().MSComm1.set_Handshaking(platform::comNone);
    stop_the_plotter(false);
    in.ended_short = true;
    s.plot_busy = 0;
    clear_send_progress();
    end_plot();
    if (!failure.empty()) forms::get<Form8>().tell_operator(note);
    if (main_window().now_sending != 1 && forms::get<Form13>().more_than_one != 1) close_port();
}

// An abort also ends the test sequence, the queue run and the plot-only sending: no later plot's
// end may take up their next plot.
void end_with_abort() {
    Sender& s = sender();
    s.test_sequence_run = 0;
    s.queue_run = 0;
    s.queue_send_mode = 0;
    main_window().MSComm1.set_Handshaking(platform::comNone);
    if (!input().plotter_cleared) output_regardless(std::string(1, kEsc) + ".K");
    clear_send_progress();
    // The operator may plot again at once.
    show_plot_buttons(true);
    s.abort_all = 0;
    close_port();
}

void cut_off_moves() {
    const Settings& c = cfg();
    if (c.cut_off_on != 1) return;
    std::string x = units((platform::Val(viewer_length()) + 5 + c.marker_offset_x) * 40);
    double width = c.cut_off_width != 0 ? c.cut_off_width * 40.0 : platform::Val(viewer_width()) * 40;
    port_output("PU" + x + ",0;");
    port_output("PD" + x + "," + units(width) + ";");
    port_output("PU0,0;");
}

void frame_feed() {
    const Settings& c = cfg();
    if (forms::get<Form13>().frames_made != 0 || c.frame_advance_each_file != 1) return;
    if ((c.plotter_model != 4 && c.plotter_model != 6) || c.frame_break_length >= 20000) return;
    port_output("!A" + units(platform::Val(viewer_length()) * 40) + ";PU0,0;SP0;");
}

// The one place that decides what the end of a plot starts next.
void start_what_comes_next() {
    Sender& s = sender();
    SendHooks& h = send_hooks();
    if (s.queue_all_sent != 0) {
        if (main_window().tamra != 1) {
            if_loaded<Form13>([](Form13& v) { v.refresh(); });
            call(h.display_plot);
        }
        return;
    }
    if (cfg().merge_nest != 0) return;
    if (s.queue_send_mode == 255) call(h.next_one);
    if (s.test_sequence_run == 255) call(h.test_plots);
    if (s.queue_run == 255) call(h.next_convert);
}

void after_last_file() {
    const Settings& c = cfg();
    if (c.delete_after_plot == 1) if_loaded<Form13>([](Form13& v) { v.List1.Clear(); });
    if (c.auto_detect_files == 1) if_loaded<Form8>([](Form8& q) { q.Timer1.set_timer_enabled(true); });
    forms::get<Form8>().no_progress_window = 0;
}

}  // namespace

Sender& sender() { return platform::instance<Sender>(); }

SendHooks& send_hooks() { return platform::instance<SendHooks>(); }

bool plot_file(const std::string& path) {
    Sender& s = sender();
    // A second stream started now would cut into the middle of the one going out.
    if (refuse_while_sending()) return false;
    if (refuse_without_port()) {
        s.plot_busy = 0;
        return false;
    }
    s.bytes_sent = 0;
    show_file_name(shown_name(path));
    PlotInput& in = input();
    try {
        in.file = std::make_unique<files::InputFile>(path);
        in.size = static_cast<size_t>(in.file->size_at_open());
    } catch (const RuntimeError& e) {
        forms::get<Form8>().tell_operator(std::string("Open File Read Error ") + e.what());
        s.plot_busy = 0;
        progress().hide();
        return false;
    }
    if (send_hooks().opened_as_taken && !send_hooks().opened_as_taken()) {
        in.file.reset();
        s.plot_busy = 0;
        progress().hide();
        return false;
    }
    in.path = path;
    in.data.clear();
    in.data_at = in.next = 0;
    in.open = true;
    in.sent_whole = false;
    in.start_afresh();
    s.short_for_file.clear();
    in.still_since = platform::now_ms();
    in.held = false;
    in.unsent_after_block = 0;
    s.file_size = static_cast<double>(in.size);
    progress().Text2.set_text(platform::Str(platform::Int(s.file_size / 100) / 10) + " KB");
    if (file_port()) return write_output_copy();
    call(send_hooks().plot_starting);
    if (!on_port([] {
            reopen_port();
            announce_file();
        }))
        return false;
    start_send_timer();
    return true;
}

void start_send_timer() {
    Form1& f1 = main_window();
    f1.now_sending = 1;
    f1.Timer1.set_interval(1);
    f1.Timer1.set_timer_enabled(true);
}

void stop_send_timer() {
    Form1& f1 = main_window();
    if (sender().queue_run == 0) forms::get<Form13>().more_than_one = 0;
    f1.Timer1.set_timer_enabled(false);
    f1.now_sending = 0;
}

void send_next_chunk() {
    Form1& f1 = main_window();
    PlotInput& in = input();
    if (!in.open) {
        stop_send_timer();
        return;
    }
    platform::MSComm& port = f1.MSComm1;
    bool on_the_line = false;
    if (!on_port([&] {
            look_at_plotter(port);
            watch_the_line(port);
            if (link().xoff_held == 0) send_block(port, static_cast<size_t>(std::max<int16_t>(f1.new_block, 1)));
            in.unsent_after_block = static_cast<size_t>(port.OutBufferCount());
            if (f1.time_find == 1 && in.at_end()) time_the_plot(port);
            on_the_line = port.OutBufferCount() == 0;
        }))
        return;
    // An abort while the timed plot waited has ended the plot already.
    if (!in.open) return;
    if (in.stopped_short()) return end_short_plot();
    // An empty file has no progress to show.
    if (sender().file_size > 0) {
        double p = 100 / sender().file_size * sender().bytes_sent;
        if (p < 1000) show_progress(p);
    }
    // The plot is complete once the line has taken its last character, not when the port has.
    if (in.at_end() && on_the_line) finish_file();
}

void abort_plot() {
    main_window().MSComm1.set_Handshaking(platform::comNone);
    stop_the_plotter(finish_command_in_flight());
    Sender& s = sender();
    s.abort_all = 255;
    s.queue_all_sent = 255;
    end_plot();
}

void end_plot() {
    Sender& s = sender();
    if (!file_port()) {
        ++s.plots_ended;
        forms::get<Form13>().last_in_queue = 0;
        stop_send_timer();
        if (s.abort_all >= 255) {
            // After an abort nothing more is drawn: only the abort goes out.
            end_with_abort();
        } else {
            // Nor after a plot that ended short: only the stop has gone out.
            if (!input().ended_short && !on_port([] {
                    cut_off_moves();
                    frame_feed();
                }))
                return;
            show_plot_buttons(true);
        }
    }
    PlotInput& in = input();
    const bool sent_whole = in.sent_whole;
    in.path.clear();
    in.sent_whole = false;
    close_plot_file();
    s.sent_at_end = s.bytes_sent;
    s.bytes_sent = 0;
    Form13& viewer = forms::get<Form13>();
    viewer.start_file = 0;
    viewer.sensor_plot = 0;
    // Only the plot started as a timed one is timed; an abort or the file output never got to it.
    main_window().time_find = 0;
    main_window().demo_plot_ended();
    progress().hide();
    if (send_hooks().plot_ended) send_hooks().plot_ended(sent_whole);
    // The folder watch lists its folder at its next tick.
    if (cfg().auto_detect_files != 1) if_loaded<Form8>([](Form8& q) { q.File1.Refresh(); });
    start_what_comes_next();
    if (s.queue_run == 0) after_last_file();
}
