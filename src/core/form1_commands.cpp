// The main window's commands that need no window of their own: the plot-only queue window, the
// help texts, the firmware read-out, the demo, timed and test plots, and "Reset Software settings".
#include "calibration/form23.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/form31.h"
#include "viewer/form13.h"
#include "viewer/form8.h"
#include "viewer/plot_run.h"

namespace {

// The store command's code ("6595" of "!&6595;") names the inkjet plotter's own test plot.
std::string store_code() { return kStoreCommand.substr(2, kStoreCommand.size() - 3); }

bool cutter() { return cfg().plotter_model >= 5; }

// Nothing else goes out while a plot does, nor while a queue run waits between its files: the
// run's next step would follow inside this plot.
bool refused_while_plotting() {
    if (!viewer::plot_run_busy()) return false;
    platform::MsgBox(viewer::kPleaseWait);
    return true;
}

}  // namespace

std::vector<Form1::DemoPlot> Form1::test_plot_files() {
    return {{"calbox.72", "calbox", "800"},
            {"demopant.p00", "demopant", "4504"},
            {"ka1850.p20", "ka1850.p20", "886"},
            {"ka1850.p10", "ka1850.p10", "5977"},
            {store_code() + ".p01", store_code(), "3578"}};
}

// "Tamra": the queue window on its own, sending its files as they stand.
void Form1::Command3_Click() {
    tamra = 1;
    Form8& queue = forms::get<Form8>();
    queue.Command2.set_caption("Plot All");
    for (platform::Control* c : std::initializer_list<platform::Control*>{&queue.List1, &queue.Text1, &queue.Label1,
                                                                          &queue.Label7})
        c->set_visible(true);
    queue.Command3.set_visible(false);
    queue.show();
    hide();
}

// The notice the calibration and controls buttons flash before their dialog opens.
void Form1::flash_reading_notice() {
    auto& notice = forms::get<Form31>();
    notice.show();
    notice.hide();
}

void Form1::Command9_Click() {
    flash_reading_notice();
    forms::get<Form23>().show();
}

// Both help buttons show the same texts, broken into lines their own way.
void Form1::show_help(const std::array<int, 8>& breaks_after) {
    std::string text;
    for (size_t i = 0; i < help_texts_.size(); ++i) text += help_texts_[i] + std::string(breaks_after[i], '\r');
    platform::MsgBox(text);
}

void Form1::Command1_Click() { show_help({2, 1, 1, 1, 2, 1, 1, 0}); }

void Form1::Command8_Click() { show_help({2, 1, 2, 1, 1, 1, 2, 1}); }

void Form1::read_version_Click() {
    if (!version_read()) return;
    platform::MsgBox("Plotter Firmware version = " + platform::CStr(ver));
}

// ---- Demo, timed and test plots: sent from the program folder as they stand --------------------------

// Tells the plotter the plot's name and length when the plot names them; false when the file could
// not be sent.
bool Form1::send_demo_plot(const DemoPlot& plot) {
    if (!plot.name.empty()) {
        forms::get<Form8>().current_file = plot.name;
        platform::TextBox& length = forms::get<Form13>().Text6;
        if (!length_before_demo_) length_before_demo_ = length.text();
        length.set_text(plot.length);
    }
    if (plot_file(current_directory + plot.file)) return true;
    demo_plot_ended();
    return false;
}

void Form1::demo_plot_ended() {
    if (!length_before_demo_) return;
    forms::get<Form13>().Text6.set_text(*length_before_demo_);
    length_before_demo_.reset();
}

void Form1::large_plot_Click() {
    if (refused_while_plotting() || refuse_without_port()) return;
    version();
    send_demo_plot(cutter() ? DemoPlot{"cut3.poo", "", ""} : DemoPlot{"demopant.p00", "demopant", "4504"});
}

void Form1::small_plot_Click() {
    if (refused_while_plotting() || refuse_without_port()) return;
    version();
    send_demo_plot(cutter() ? DemoPlot{"cut2.poo", "", ""} : DemoPlot{"kemto.p00", "kemto", "1743"});
}

// "timed plot": the sender times the plot by the plotter's answer after the last block. A plot that
// never starts is not timed, so the next one is not taken for it.
void Form1::Command11_Click() {
    if (refused_while_plotting() || refuse_without_port()) return;
    version();
    time_start = platform::time_text();
    time_find = 1;
    if (!send_demo_plot({cutter() ? "cut3.poo" : "demopant.p00", "", ""})) time_find = 0;
}

// The test plots, one after the other as each has been sent; none for the cutters.
void Form1::Command2_Click() {
    if (refused_while_plotting() || refuse_without_port()) return;
    version();
    if (cutter()) return;
    Sender& s = sender();
    s.test_sequence_run = 255;
    s.queue_all_sent = 0;
    test_plot_step = 0;
    test_plots();
}

void Form1::test_plots() {
    cfg().merge_nest = 0;
    Form13& viewer = forms::get<Form13>();
    viewer.more_than_one = 1;
    ++test_plot_step;
    const auto plots = test_plot_files();
    const size_t count = cfg().plotter_model == 4 ? plots.size() : plots.size() - 1;
    const auto step = static_cast<size_t>(test_plot_step);
    if (test_plot_step >= 1 && step <= count) {
        if (step == 1) viewer.frames_made = 0;
        // A plot that cannot be sent ends the sequence: nothing later may take its place in it.
        if (!send_demo_plot(plots[step - 1])) end_test_sequence();
        return;
    }
    if (step == count + 1) {
        platform::Beep();
        end_test_sequence();
    }
}

// The last plot's end closes the port, as at the end of any run.
void Form1::end_test_sequence() {
    Sender& s = sender();
    s.test_sequence_run = 0;
    if (s.queue_run == 0) forms::get<Form13>().more_than_one = 0;
}

// ---- Reset Software settings ---------------------------------------------------------------------------

void Form1::reset_software_Click() {
    if (exit_refused_while_plotting()) return;
    const int answer = platform::MsgBox("Are you sure you wish to set this Software back to all the default setings ?",
                                        platform::vbOKCancel);
    if (answer != platform::vbOK) return;
    platform::MsgBox("Done !  The Software will now exit, please Run again and re-enter the new settings");
    shut_down(true);
}
