// The plot run of the Vizor window: from "Plot" through the choice of what to plot to the chain of
// queue entries, each loaded, written, sent and then logged, copied and taken off the queue. The
// end of each stream (the sender's end_plot) starts the next step.
#include "viewer/plot_run.h"

#include <algorithm>
#include <cmath>

#include "calibration/form47.h"
#include "calibration/form54.h"
#include "core/firmware.h"
#include "core/form1.h"
#include "core/form11.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/serial.h"
#include "plotfiles/form42.h"
#include "plotfiles/reader.h"
#include "plotfiles/vector_store.h"
#include "plotfiles/writer.h"
#include "plotter_controls/form34.h"
#include "viewer/below_zero.h"
#include "viewer/form13.h"
#include "viewer/form18.h"
#include "viewer/form41.h"
#include "viewer/form70.h"
#include "viewer/form8.h"
#include "viewer/run_parsing.h"

using platform::MsgBox;
namespace files = platform::files;

namespace viewer {

bool plot_run_busy() {
    const Sender& s = sender();
    const bool run_between_files = s.queue_run == 255 && s.queue_all_sent == 0;
    return forms::get<Form1>().now_sending == 1 || forms::get<Form13>().waiting() || run_between_files;
}

bool start_refused() {
    if (cfg().com_port < 1) {
        MsgBox("No Com Port Set");
        return true;
    }
    if (!plot_run_busy()) return false;
    MsgBox(kPleaseWait);
    return true;
}

bool still_as_taken(const StartedPlot& plot) {
    return files::file_id(plot.source) == plot.id && stamp_of(plot.source) == plot.read;
}

std::string changed_while_plotted(const std::string& source) { return source + " changed while it was plotted: it is kept"; }

std::string saved_again(const std::string& source) {
    return source + " was saved again after it was read for its plot: the new save is kept";
}

std::string not_plotted_whole(const std::string& name) { return name + " did not go out whole: it waits in the queue for you"; }

// What was handed to the port: the plotter took no more, and a plot that ended short is never said
// to have gone out whole.
std::string ended_short(const std::string& name) {
    const Sender& s = sender();
    const double share = s.file_size > 0 ? std::floor(std::min(s.sent_at_end, s.file_size) * 100 / s.file_size) : 0;
    return name + " did not go out whole: it stopped after" + platform::Str(std::min(share, 99.0)) + "% had gone out";
}

}  // namespace viewer

namespace {

using viewer::kPleaseWait;

// Counts a wait of the run for as long as it lasts, however it ends.
class Waiting {
public:
    explicit Waiting(int& count) : count_(count) { ++count_; }
    ~Waiting() { --count_; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    int& count_;
};

}  // namespace

// ---- "Plot" ---------------------------------------------------------------------------------------

// A press whose dialog (sheet size, plot options) was closed without going on has left "Plot"
// marked busy with nothing to send: the next press is free.
bool Form13::stale_press() const {
    return press_dialog_ != nullptr && !press_dialog_->loaded() && !viewer::plot_run_busy();
}

// A refused press changes nothing.
bool Form13::press_refused() {
    if (stale_press()) {
        press_dialog_ = nullptr;
        sender().plot_busy = 0;
    }
    if (viewer::start_refused()) return true;
    if (sender().plot_busy == 0) return false;
    MsgBox(kPleaseWait);
    return true;
}

void Form13::Command6_Click() {
    if (press_refused()) return;
    const Settings& c = cfg();
    Sender& s = sender();
    plotfiles::Writer& w = plotfiles::writer();
    Form8& queue = forms::get<Form8>();
    frames_made = 0;
    queue.plot_all_in = 0;
    w.output_vector_count = 0;
    Text12.set_text("0");
    if (!file_port()) s.plot_busy = 1;
    s.queue_run = 0;
    forms::get<Form1>().sp_keep = 100;
    w.frame_number = 0;
    queue.using_vizor = 1;
    w.frame_tool = w.frame_tool_sent = plotfiles::Writer::kNoTool;
    press_dialog_ = nullptr;
    if (c.use_sensor == 1) {
        press_dialog_ = &forms::get<Form54>();
        forms::get<Form47>().show_sheet_size_dialog();
    } else if (c.plotter_model == 5 && c.plot_options_hidden == 0) {
        press_dialog_ = &forms::get<Form42>();
        press_dialog_->show();
    } else {
        main_plot();
    }
    // The estimate of the bytes written: 13 a pen move.
    if (platform::Val(Text12.text()) / 13 < w.output_vector_count)
        Text12.set_text(platform::number_text(w.output_vector_count * 13.0));
}

// The chosen plotter's port is taken before the press, so that the plot goes to it; nothing is
// switched under a plot that is going out.
void Form13::Command30_Click() {
    if (viewer::plot_run_busy() || (sender().plot_busy != 0 && !stale_press())) {
        MsgBox(kPleaseWait);
        return;
    }
    Settings& c = cfg();
    const std::pair<const platform::OptionButton*, uint8_t> plotters[] = {
        {&Option10, c.plotter1_port}, {&Option11, c.plotter2_port}, {&Option12, c.plotter3_port},
        {&Option13, c.plotter4_port}};
    for (const auto& [option, port] : plotters) {
        if (!option->value()) continue;
        c.com_port = port;
        shut_port();
        if (c.com_port >= 1) open_port();
        Command6_Click();
        return;
    }
    MsgBox("No Plotter Selected");
    shut_port();
    open_port();
}

void Form13::main_plot() {
    press_dialog_ = nullptr;
    if (viewer::start_refused()) return;
    plotfiles::reader().label_direction_set = 0;
    sensor_plot = 1;
    // The sensor dialog's "Use Sensor " box (set from use_sensor when the dialog loads): the marks
    // are found before anything is written, and a mark error ends the press with nothing sent.
    Form47& sensor = forms::get<Form47>();
    if ((sensor.loaded() || cfg().use_sensor == 1) && !sensor.searches_for_plot()) {
        sender().plot_busy = 0;
        return;
    }
    Form1& main = forms::get<Form1>();
    if (cfg().plotter_model == 4 && !file_port() && main.do_once == 0) main.version();
    if (jet_check_holds_plot()) return;
    plot_form13();
}

bool Form13::jet_check_holds_plot() {
    const Settings& c = cfg();
    if (c.plotter_model != 4 || c.scan_before_plot != 1 || file_port() || !ver_from(80.0, 85.0)) return false;
    Form34& sensor = forms::get<Form34>();
    sensor.make_check_scan();
    if (sensor.jet_error != 1) return false;
    sensor.Label8.set_visible(true);
    sensor.Command5.set_visible(true);
    sensor.Command1.set_caption("Exit");
    press_dialog_ = &sensor;
    sensor.show();
    return true;
}

void Form13::plot_form13() {
    if (viewer::start_refused()) return;
    const Settings& c = cfg();
    Form8& queue = forms::get<Form8>();
    queue.remove_last_file();
    if (c.not_first_run == 0) queue.Timer1.set_timer_enabled(false);
    if (Text4.text().empty()) {
        sender().plot_busy = 0;  // nothing on show: nothing to send
        return;
    }
    List2.Clear();
    sender().abort_all = 0;
    Form1& main = forms::get<Form1>();
    if (!file_port() && main.do_once == 0) {
        link().xoff_held = 0;
        main.version();
    }
    main.do_once = 255;
    plotfiles::Writer& w = plotfiles::writer();
    w.frame_files_open = 0;
    w.last_output_tool = 10;
    first_at_press_ = queue.List1.List(0);
    if (c.merge_nest == 1) return muti_files(1);
    // "Plot all in Queue" runs over the queue whatever it holds now: what is queued meanwhile joins.
    if (plot_all == 1) return muti_files(2);
    if (queue.number_files < 2) return muti_files(1);
    forms::get<Form18>().show();
}

// ---- The run --------------------------------------------------------------------------------------

// A run of one file keeps its entry: the file on show, or the queue's first entry. A run over the
// queue takes each entry from the queue as it stands at that step: an entry cut meanwhile is not
// plotted, a pause mark set meanwhile pauses, copies and files queued meanwhile join the run.
void Form13::muti_files(int16_t run_mode) {
    // The plot choice may be answered long after it was asked, while another run has started.
    if (viewer::plot_run_busy()) return void(MsgBox(kPleaseWait));
    Form8& queue = forms::get<Form8>();
    Sender& s = sender();
    const bool whole_queue = run_mode == 2;
    run_entries.clear();
    walks_queue_ = whole_queue;
    passes_held_ = queue.started_by_watch();
    queue.run_at = 0;
    if (whole_queue) {
        // Its entries are the queue's.
    } else if (queue.using_vizor != 1 && !first_at_press_.empty()) {
        run_entries.push_back(first_at_press_);  // the queue's first entry, with its mark
    } else {
        run_entries.push_back(viewer::entry_for(Text4.text()));
    }
    takes_off_queue_ = queue.plot_all_in == 1;
    outputs_in_run_ = 0;
    plot_all = 0;
    last_in_queue = 1;
    queue.no_progress_window = queue.plot_direct;
    if (queue.plot_direct == 0) forms::get<form11>().show();
    Command11.set_visible(false);
    more_than_one = whole_queue ? 1 : 0;
    loopc = 0;
    abort_wait = 0;
    s.queue_all_sent = 0;
    s.queue_run = 255;
    if (!whole_queue && queue.using_vizor == 1) return plot_displayed();
    next_convert();
}

// "Plot" of the file on show: the drawing as it stands (all merged markers with merge/nest on).
void Form13::plot_displayed() {
    Form8& queue = forms::get<Form8>();
    queue.current_file = Text4.text();
    Frame7.set_visible(true);
    List2.AddItem(queue.current_file);
    loopc = 1;
    last_in_queue = 1;
    sender().queue_run = 0;
    plot_one(run_entries.front(), files::join(Text5.text(), Text4.text()));
}

void Form13::next_convert() {
    const Settings& c = cfg();
    Form8& queue = forms::get<Form8>();
    for (;;) {
        skip_it = 0;
        last_in_queue = 0;
        if (walks_queue_) queue.run_at = place_to_take(queue.run_at);
        const std::string entry = entry_to_take();
        if (entry.empty() || (passes_held_ && queue.waiting_for_records())) return end_run();
        queue.current_file = viewer::file_of_entry(entry);
        if (queue.gone_from_watched_folder(queue.current_file)) {
            done_with(entry);
            continue;
        }
        if (queue.saved_since_queued(entry)) {
            take_off_queue(entry);
            continue;
        }
        que_stop = 0;
        if (loopc >= 1) {
            if (c.send_one_at_a_time == 1) {
                if (!wait_plotter_idle()) return end_run();
            } else if (c.pause_between_markers == 1 && !pause_before_marker()) {
                return end_run();
            }
        }
        if (viewer::has_pause(entry) && !pause_before_marker()) return end_run();
        // The operator may have changed the queue while the run waited: the step starts again with
        // the entry the queue holds now.
        if (entry_to_take() != entry) continue;
        Text4.set_text(queue.current_file);
        Frame7.set_visible(true);
        List2.AddItem(queue.current_file);
        const size_t told = queue.refusals_told();
        queue.open_file();
        const bool last_entry = !more_to_take(queue.run_at + 1);
        ++loopc;
        if (last_entry) {
            last_in_queue = 1;
            if (!walks_queue_) sender().queue_run = 0;  // the end of this stream ends the run
            if ((c.send_one_at_a_time == 1 || c.pause_between_markers == 1) && queue.loaded()) {
                queue.Command18.set_visible(false);
                queue.Command6.set_visible(true);
            }
        }
        if (plotfiles::vector_store().vector_count > 0) {
            // A run that leaves its entries in the queue has passed this one.
            if (walks_queue_ && !takes_off_queue_) ++queue.run_at;
            // The output file is written at once: the next entry follows here, not from the end of
            // a stream.
            if (!plot_one(entry, queue.fname) || !file_port()) return;
            continue;
        }
        // Nothing to plot (the reader has said why): the entry is passed over, and a run that takes
        // its entries off the queue takes this one off too.
        List2.RemoveItem(List2.ListCount() - 1);
        queue.passed_over(queue.fname, told);
        --loopc;
        done_with(entry);
    }
}

// The entry the next step takes: the run's one entry, or the queue's entry at the run's place.
std::string Form13::entry_to_take() const {
    if (!walks_queue_) return loopc >= 0 && static_cast<size_t>(loopc) < run_entries.size() ? run_entries[static_cast<size_t>(loopc)] : "";
    const Form8& queue = forms::get<Form8>();
    return queue.entry_at(queue.run_at);
}

// The first place from `from` on whose entry the run takes: a run the folder watch started passes
// over the entries held for the operator.
int32_t Form13::place_to_take(int32_t from) const {
    const Form8& queue = forms::get<Form8>();
    while (passes_held_ && queue.held(queue.entry_at(from))) ++from;
    return from;
}

// Whether the queue holds, from `from` on, an entry the run would take after the present one.
bool Form13::more_to_take(int32_t from) const {
    if (!walks_queue_) return loopc >= 0 && static_cast<size_t>(loopc) + 1 < run_entries.size();
    return !forms::get<Form8>().entry_at(place_to_take(from)).empty();
}

bool Form13::walking_queue() const { return walks_queue_ && sender().queue_run == 255; }

bool Form13::run_entries_started() const {
    if (!walks_queue_) return loopc >= 0 && static_cast<size_t>(loopc) >= run_entries.size();
    const Form8& queue = forms::get<Form8>();
    return queue.entry_at(place_to_take(queue.run_at)).empty();
}

// An entry passed over without a plot: a run that takes its entries off the queue takes it off, any
// other steps past it.
void Form13::done_with(const std::string& entry) {
    ++loopc;
    if (takes_off_queue_) return take_off_queue(entry);
    if (walks_queue_) ++forms::get<Form8>().run_at;
}

bool Form13::stopped_while_waiting() const {
    return abort_wait == 1 || que_stop == 1 || sender().queue_all_sent != 0;
}

// The port is opened again in every pass: a panel command may have closed it meanwhile.
bool Form13::wait_plotter_idle() {
    abort_wait = 0;
    b_free = 0;
    if (file_port()) return true;
    Waiting waiting(waiting_);
    platform::MSComm& port = forms::get<Form1>().MSComm1;
    std::string pending;
    try {
        for (;;) {
            open_port();
            if (link().port_open != 1) return false;  // the operator has been told why
            port_output(std::string("\x1b") + ".O;");
            platform::sleep_ms(500);
            platform::do_events();
            if (stopped_while_waiting()) return false;
            if (port.PortOpen() && port.InBufferCount() > 0) pending += port.Input();
            if (viewer::answered_idle(pending, link().xoff_held)) return true;
        }
    } catch (const platform::RuntimeError& e) {
        close_port();
        MsgBox("Plot stopped: Plotter Port Error " + std::string(e.what()) + ", Check Connections");
        return false;
    }
}

bool Form13::pause_before_marker() {
    Form8& queue = forms::get<Form8>();
    Form70& paused = forms::get<Form70>();
    queue.que_next = 1;
    paused.show();
    {
        Waiting waiting(waiting_);
        while (queue.que_next != 0 && !stopped_while_waiting()) {
            platform::sleep_ms(500);
            platform::do_events();
        }
    }
    paused.hide();
    paused.unload();
    return !stopped_while_waiting();
}

// The run ends before its next entry: after "Exit Queue and Amend", an abort, a failed send or the
// last entry passed over. Nothing of it stays busy.
void Form13::end_run() {
    Sender& s = sender();
    s.queue_run = 0;
    more_than_one = 0;
    last_in_queue = 0;
    s.plot_busy = 0;
    forms::get<Form8>().no_progress_window = 0;
    forms::get<form11>().hide();
    if (forms::get<Form1>().now_sending != 1) close_port();
}

bool Form13::send_option() {
    new_plot = 1;
    plotfiles::writer().reset_for_plot();
    const std::string& stream = forms::get<Form1>().hpgl_file_name;
    const bool started = plotfiles::write_plot_output(stream) && plot_file(stream);
    new_plot = 0;
    return started;
}

// The source's fate waits for the end of its stream: it is deleted only once it has gone out whole.
bool Form13::plot_one(const std::string& entry, const std::string& source) {
    end_timing = 0;
    Form8& queue = forms::get<Form8>();
    const std::string name = Text4.text();
    started_ = {};
    started_.active = true;
    started_.entry = entry;
    started_.source = source;
    started_.read = queue.read_stamp(started_.source);
    started_.id = queue.read_id(started_.source);
    queue.note_plotted(started_.source, started_.read);
    sender().output_appends = file_port() && outputs_in_run_ > 0 ? 1 : 0;
    ++outputs_in_run_;
    viewer::tell_below_zero(name);
    if (!send_option()) {
        if (started_.active) settle_plot(false);
        end_run();
        return false;
    }
    after_plot_started(name);
    return true;
}

// A source stays on disk while another entry still waits to plot it: a later entry of the run, or,
// for the file on show, another entry of the queue.
bool Form13::queued_again(const std::string& name) const {
    const std::string folder = files::folder_of(started_.source);
    auto names_it = [&](const std::string& entry) { return viewer::same_file(folder, viewer::file_of_entry(entry), name); };
    const Form8& queue = forms::get<Form8>();
    if (more_than_one == 1 && walks_queue_) {
        // The entries still to come; and, in a run that takes its entries off, every entry left:
        // those before the run's place wait for the operator.
        for (int32_t i = takes_off_queue_ ? 0 : queue.run_at;; ++i) {
            const std::string entry = queue.entry_at(i);
            if (entry.empty()) return false;
            if (names_it(entry)) return true;
        }
    }
    if (more_than_one == 1)
        return std::any_of(run_entries.begin() + std::min<size_t>(static_cast<size_t>(loopc), run_entries.size()),
                           run_entries.end(), names_it);
    if (!queue.loaded()) return false;
    int copies = 0;
    for (int i = 0; !queue.List1.List(i).empty(); ++i) copies += names_it(queue.List1.List(i)) ? 1 : 0;
    return copies > (takes_off_queue_ ? 0 : 1);
}

// The entry leaves the queue, whatever mark it carries now; with the queue window closed, the queue
// kept as the recall string loses it instead, so that "Re-call last Files" never brings back what
// was plotted. A run over the queue took it at its place.
void Form13::take_off_queue(const std::string& entry) {
    Form8& queue = forms::get<Form8>();
    if (!queue.loaded()) return queue.forget_in_recall(entry);
    const std::string name = viewer::file_of_entry(entry);
    auto names_it = [&](int i) { return viewer::file_of_entry(queue.List1.List(i)) == name; };
    if (walks_queue_ && names_it(queue.run_at)) return queue.remove_queue_entry(queue.run_at);
    for (int i = 0; !queue.List1.List(i).empty(); ++i) {
        if (!names_it(i)) continue;
        queue.remove_queue_entry(i);
        return;
    }
}

// Runs while the stream is going out (or after it, for the output file): the log line, the copy in
// the last-plotted folder, the entry off the queue.
void Form13::after_plot_started(const std::string& name) {
    Form8& queue = forms::get<Form8>();
    forms::get<Form41>().plotting_log(name);
    started_.copied = viewer::copy_to_last_plotted(started_.source, name, queue.plot_sink(started_.source));
    if (started_.copied) keep_copy_only_as_read(name);
    // Kept to its newest files at each copy: a long run does not pile up copies to list.
    if (queue.loaded()) queue.remove_last_file(started_.copied ? name : std::string());
    if (takes_off_queue_) {
        take_off_queue(started_.entry);
        started_.taken_off = true;
    }
    started_.bookkept = true;
    if (started_.ended != viewer::StartedPlot::kSending) settle_plot(started_.ended == viewer::StartedPlot::kWhole);
}

// A copy stands as plotted only when it is of the file as it was read for the plot: the same file, of
// the same size and time. Another version is a new save: its copy goes, and the file stays in its
// folder (with the watch on it is plotted in its turn). A file the run did not read itself (merged
// markers) is copied as it stands.
void Form13::keep_copy_only_as_read(const std::string& name) {
    if (started_.read.size < 0 || viewer::still_as_taken(started_)) return;
    viewer::drop_copy(name);
    started_.copied = false;
    started_.saved_anew = true;
    Form8& queue = forms::get<Form8>();
    queue.forget_plotted(started_.source);
    const std::string note = viewer::saved_again(started_.source);
    forms::get<Form41>().plotting_note(note);
    queue.show_status(note, started_.source);
}

void Form13::run_plot_ended(bool whole) {
    if (!started_.active) return;
    if (!started_.bookkept) {
        // Ended inside its own start (the output file, or a port that failed at once).
        started_.ended = whole ? viewer::StartedPlot::kWhole : viewer::StartedPlot::kShort;
        return;
    }
    settle_plot(whole);
}

// A whole plot: with auto delete the source goes, unless another entry waits for it or it was saved
// again since it was read whole for the plot (a new drop, which the folder watch takes in its turn).
// With the watch on its entry leaves the queue also when the file stays in the folder (a writer holds
// it, or it has no copy): the watch leaves it alone while it stays as it is.
// A plot that did not finish, in a run that takes its entries off the queue or with the folder watch
// on (whose runs would cut it again by themselves): the entry is held at the head of the queue,
// marked, for the operator.
void Form13::settle_plot(bool whole) {
    viewer::StartedPlot p = started_;
    started_.active = false;
    Form8& queue = forms::get<Form8>();
    const std::string name = files::file_name_of(p.source);
    if (!whole) {
        queue.forget_plotted(p.source);
        if (takes_off_queue_ || cfg().auto_detect_files == 1)
            queue.hold_entry(p.entry, p.taken_off, viewer::not_plotted_whole(name));
        // The stream stopped short for its file: said on the status line, and the run goes on.
        if (!sender().short_for_file.empty()) queue.show_status(sender().short_for_file);
        return;
    }
    if (cfg().delete_after_plot != 1 || queued_again(name)) return;
    switch (p.saved_anew ? viewer::SourceFate::kKept : queue.take_plotted_source(p.source, p.read, p.copied)) {
        case viewer::SourceFate::kChanged:
            queue.forget_plotted(p.source);
            queue.show_status(viewer::saved_again(p.source));
            break;
        case viewer::SourceFate::kKept:
        case viewer::SourceFate::kDeleted:
            break;
    }
    // The folder watch lists its folder at its next tick: listing it after every file would cost
    // each file the whole folder.
    if (queue.loaded() && cfg().auto_detect_files != 1) queue.File1.Refresh();
    // The watched folder is the queue: the entry of the file plotted leaves it.
    if (cfg().auto_detect_files == 1 && !p.taken_off) take_off_queue(p.entry);
}
