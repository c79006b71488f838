// The plot run of the Vizor window: from "Plot" through the choice of what to plot to the chain of
// queue entries, each loaded, written, sent and then logged, copied and taken off the queue. The
// end of each stream (the sender's end_plot) starts the next step.
#include "viewer/plot_run.h"

#include <algorithm>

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

bool has_pause(const std::string& entry) { return entry.rfind("<P>", 0) == 0; }

std::string without_pause(const std::string& entry) { return has_pause(entry) ? entry.substr(3) : entry; }

std::string file_of_entry(const std::string& entry) {
    return has_pause(entry) || entry.rfind("<C>", 0) == 0 ? entry.substr(3) : entry;
}

bool same_file(const std::string& a, const std::string& b) {
    return platform::to_lower_ascii(a) == platform::to_lower_ascii(b);
}

std::string last_plotted_path(const std::string& name) {
    return files::join(cfg().user_files_folder, files::file_name_of(name));
}

bool copy_to_last_plotted(const std::string& source, const std::string& name) {
    try {
        files::make_folders(cfg().user_files_folder);
        files::copy_file(source, last_plotted_path(name));
        files::mark_accessed(last_plotted_path(name));
        return true;
    } catch (const platform::RuntimeError& e) {
        MsgBox("Could not copy " + source + " into the last plotted folder " + cfg().user_files_folder + ": " +
               e.what());
        return false;
    }
}

bool may_delete_source(const std::string& source, const std::string& name, bool copied) {
    return copied && files::normalize(source) != files::normalize(last_plotted_path(name));
}

void delete_plotted_source(const std::string& path) {
    try {
        files::remove_file(path);
    } catch (const platform::RuntimeError& e) {
        MsgBox("Could not delete " + path + ": " + e.what());
    }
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
    if (c.merge_nest == 1 || queue.number_files < 2) return muti_files(1);
    if (plot_all == 1) return muti_files(2);
    forms::get<Form18>().show();
}

// ---- The run --------------------------------------------------------------------------------------

// The run keeps its own list of entries: the file on show, or the queue as it stood. What the
// operator or the folder watch does to the queue meanwhile changes neither its files nor its end.
void Form13::muti_files(int16_t run_mode) {
    // The plot choice may be answered long after it was asked, while another run has started.
    if (viewer::plot_run_busy()) return void(MsgBox(kPleaseWait));
    Form8& queue = forms::get<Form8>();
    Sender& s = sender();
    const bool whole_queue = run_mode == 2;
    run_entries.clear();
    if (whole_queue) {
        for (int i = 0; !List1.List(i).empty(); ++i) run_entries.push_back(List1.List(i));
    } else {
        run_entries.push_back(Text4.text());
    }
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
    queue.current_file = viewer::without_pause(Text4.text());
    Text4.set_text(queue.current_file);
    Frame7.set_visible(true);
    List2.AddItem(queue.current_file);
    loopc = 1;
    last_in_queue = 1;
    sender().queue_run = 0;
    plot_one();
}

void Form13::next_convert() {
    const Settings& c = cfg();
    Form8& queue = forms::get<Form8>();
    for (;;) {
        skip_it = 0;
        last_in_queue = 0;
        if (loopc < 0 || static_cast<size_t>(loopc) >= run_entries.size()) return end_run();
        const std::string entry = run_entries[static_cast<size_t>(loopc)];
        queue.current_file = entry;
        que_stop = 0;
        if (loopc >= 1) {
            if (c.send_one_at_a_time == 1) {
                if (!wait_plotter_idle()) return end_run();
            } else if (c.pause_between_markers == 1 && !pause_before_marker()) {
                return end_run();
            }
        }
        if (viewer::has_pause(entry)) {
            queue.current_file = viewer::without_pause(entry);
            if (!pause_before_marker()) return end_run();
        }
        Text4.set_text(queue.current_file);
        Frame7.set_visible(true);
        List2.AddItem(queue.current_file);
        queue.open_file();
        ++loopc;
        if (static_cast<size_t>(loopc) == run_entries.size()) {
            last_in_queue = 1;
            sender().queue_run = 0;  // the end of this stream ends the run
            if (c.send_one_at_a_time == 1 || c.pause_between_markers == 1) {
                queue.Command18.set_visible(false);
                queue.Command6.set_visible(true);
            }
        }
        if (plotfiles::vector_store().vector_count > 0) return plot_one();
        // Nothing to plot (the reader has said why): the entry is passed over.
        List2.RemoveItem(List2.ListCount() - 1);
    }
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

void Form13::plot_one() {
    end_timing = 0;
    const std::string name = Text4.text(), folder = Text5.text();
    if (!send_option()) return end_run();
    after_plot_started(name, folder);
}

// A source stays on disk while another entry still waits to plot it: a later entry of the run, or,
// for the file on show, another entry of the queue.
bool Form13::queued_again(const std::string& name) const {
    auto names_it = [&name](const std::string& entry) { return viewer::same_file(viewer::without_pause(entry), name); };
    if (more_than_one == 1)
        return std::any_of(run_entries.begin() + std::min<size_t>(static_cast<size_t>(loopc), run_entries.size()),
                           run_entries.end(), names_it);
    const Form8& queue = forms::get<Form8>();
    int copies = 0;
    for (int i = 0; !queue.List1.List(i).empty(); ++i) copies += names_it(queue.List1.List(i)) ? 1 : 0;
    return copies > (queue.plot_all_in == 1 ? 0 : 1);
}

// Runs while the stream is going out: the log line, the copy in the last-plotted folder, the entry
// off the queue and, with auto delete, the source deleted once no entry waits for it.
void Form13::after_plot_started(const std::string& name, const std::string& folder) {
    const Settings& c = cfg();
    Form8& queue = forms::get<Form8>();
    forms::get<Form41>().plotting_log(name);
    const std::string source = files::join(folder, name);
    const bool copied = viewer::copy_to_last_plotted(source, name);
    queue.show_last_plotted();
    if (queue.plot_all_in == 1 && loopc >= 1) {
        const std::string& sent = run_entries[static_cast<size_t>(loopc - 1)];
        for (int i = 0; !queue.List1.List(i).empty(); ++i) {
            if (queue.List1.List(i) != sent) continue;
            queue.List1.RemoveItem(i);
            break;
        }
    }
    if (c.delete_after_plot != 1) return;
    if (viewer::may_delete_source(source, name, copied) && !queued_again(name)) viewer::delete_plotted_source(source);
    queue.File1.Refresh();
    // The watched folder is the queue: it is listed again without the file just deleted.
    if (c.auto_detect_files != 1) return;
    queue.List1.Clear();
    queue.File1.Refresh();
    queue.Timer1_Timer();
}
