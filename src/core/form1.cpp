#include "core/form1.h"

#include <vector>

#include "calibration/form23.h"
#include "calibration/form47.h"
#include "calibration/form51.h"
#include "core/config_file.h"
#include "core/firmware.h"
#include "core/form10.h"
#include "core/form11.h"
#include "core/form2.h"
#include "core/form3.h"
#include "core/form5.h"
#include "core/language.h"
#include "core/link.h"
#include "core/reports.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "plotfiles/form31.h"
#include "plotfiles/form58.h"
#include "plotfiles/window_links.h"
#include "scanner/second_port.h"
#include "viewer/form13.h"
#include "plotter_controls/device_talk.h"
#include "plotter_controls/form34.h"
#include "plotter_controls/form39.h"
#include "plotter_controls/form7.h"
#include "plotter_controls/form9.h"
#include "viewer/form8.h"
#include "viewer/job_in_flight.h"
#include "viewer/plot_run.h"

Form1::Form1() : Form("Form1", "Halvard Systems") {
    // One click must never leave the operator without a window.
    platform::rt().set_after_event([this] { show_if_no_window(); });
    Text1.set_locked(true);
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
    Command5.on_click = [this] { Command5_Click(); };
    Command6.on_click = [this] { Command6_Click(); };
    Command8.on_click = [this] { Command8_Click(); };
    Command11.on_click = [this] { Command11_Click(); };
    reset_software.on_click = [this] { reset_software_Click(); };
    read_version.on_click = [this] { read_version_Click(); };
    large_plot.on_click = [this] { large_plot_Click(); };
    small_plot.on_click = [this] { small_plot_Click(); };
    // The menu's timed plot is the button's, so that the entry does what it says.
    Timed_plot.on_click = [this] { Command11_Click(); };
    send_hooks().test_plots = [this] { test_plots(); };
    // A plot on the port is kept on disk while it goes out, for a restart after a power cut.
    viewer::follow_the_sender();
    plotter_controls.on_click = [this] { plotter_controls_Click(); };
    Command7.on_click = [this] { Command7_Click(); };
    Plotter_w.on_click = [this] { Command7_Click(); };
    Command10.on_click = [this] { Command10_Click(); };
    exit.on_click = [this] { exit_Click(); };
    Option1.on_click = [this] { Option1_Click(); };
    Option2.on_click = [this] { Option2_Click(); };
    Option4.on_click = [this] { Option4_Click(); };
    plotfiles::writer_links().sp_keep = &sp_keep;  // the plot stream writer keeps it up to date
    link_reading_notice();
    // The distance and skew calibration corrects every point of a plot from the viewer.
    plotfiles::writer_links().make_xadjust = [](plotfiles::Cmd c, int32_t x, int32_t y) {
        forms::get<Form51>().make_xadjust(c, x, y);
    };
    // The registration-mark sensor moves and turns every point of a plot while it is in use.
    plotfiles::writer_links().make_adjust = [](plotfiles::Cmd c, int32_t x, int32_t y) {
        forms::get<Form47>().make_adjust(c, x, y);
    };
    Command9.on_click = [this] { Command9_Click(); };
    cal_plotter.on_click = [] { forms::get<Form23>().show(); };
    // The backlash correction is the "Hysteresis" dialog's, whether or not it was ever shown.
    plotfiles::writer_links().plot_hys = [](plotfiles::Cmd c, int32_t x, int32_t y) {
        forms::get<Form58>().plot_hys(c, x, y);
    };
    plotfiles::writer_links().hys_from_origin = [] { forms::get<Form58>().start_from_origin(); };
    Setport.on_click = [this] { Setport_Click(); };
    model.on_click = [this] { model_Click(); };
    units.on_click = [this] { units_Click(); };
    Show_all_marlo.on_click = [this] { Show_all_marlo_Click(); };
    show_all_plotter.on_click = [this] { show_all_plotter_Click(); };
    Timer1.on_timer = [] { send_next_chunk(); };
    MSComm2.on_comm = [this] { MSComm2_OnComm(); };
}

void Form1::Form_Load() {
    Settings& s = cfg();
    if (!platform::acquire_single_instance()) {
        platform::MsgBox("The program is already running ", platform::vbOKOnly);
        exit_all();
        return;
    }
    started_ = true;
    s.not_first_run = 1;
    inkjet_frame = 1200;
    s.query_busy = 0;
    s.use_text_store = 0;
    s.baud_div10 = 960;
    s.dxf_reading = 0;
    set_program_paths();
    remove_leftover_temporaries();
    give_queue_window_folders();
    s.simulate_on = 0;
    link().port_open = 0;
    tamra = 0;
    now_sending = 0;
    time_find = 0;

    config_file().fig_file_name = fig_file_name;
    // A window saving the settings while the main window is unloaded (the shut-down unloads it
    // first) must not load it again: its start-up shows the settings anyway.
    config_file().after_save = [this] {
        if (loaded()) settings();
    };
    if (read_config()) {
        f_load = 1;
        no_file = 0;
    } else {
        no_file = 1;
    }
    load_language();
    do_once = 0;
    ram = "128K";
    if (s.last_drive.empty()) s.last_drive = "c:";

    // Shown before the windows that may hide it again (the units dialog of a first installation,
    // "Always Run").
    show();
    if (no_file == 1) show_first_installation();
    settings();
    set_always_run_options();
    if (s.always_run_vizor > 254) {
        hide();
        // Whatever keeps the viewer's windows from opening, the operator is never left without one.
        struct ShowIfNone {
            Form1& main;
            ~ShowIfNone() { main.show_if_no_window(); }
        } show_if_none{*this};
        Command4_Click();
    }
    set_language_captions();
}

void Form1::set_program_paths() {
    current_directory = platform::files::current_directory();
    current_drive = current_directory.substr(0, 1);
    temp_file_name = current_directory + "display.tmp";
    hpgl_file_name = current_directory + "plot.tmp";
    scan_file_name = current_directory + "scan.tmp";
    split_file_name = current_directory + "split.tmp";
    fig_file_name = current_drive + ":\\marlo_config\\marloc.cfg";
    cfg().user_files_folder = current_drive + ":\\marlo_config\\marlo_user_files";
}

// Temporary files of writes that a killed run left, in the folders the program writes to; no other
// copy runs (the single-instance lock is held), so none of them is still being written.
void Form1::remove_leftover_temporaries() {
    for (const std::string& folder : {current_directory, current_drive + ":\\marlo_config", cfg().user_files_folder,
                                      std::string(kOutputFolder)})
        platform::files::remove_write_temporaries(folder);
}

void Form1::give_queue_window_folders() {
    Form8& queue = forms::get<Form8>();
    queue.save_plotter_log = current_drive + ":\\marlo_config";
    queue.notepad_directory = current_drive + ":\\windows";
}

// The welcome page and the port, units and model dialogs, all modeless; nothing is chosen for the
// operator yet.
void Form1::show_first_installation() {
    forms::get<Form10>().show();
    forms::get<form2>().show();
    auto& units_dialog = forms::get<Form5>();
    units_dialog.show();
    units_dialog.Option1.set_value(false);
    units_dialog.Option2.set_value(false);
    auto& model_dialog = forms::get<Form3>();
    model_dialog.show();
    for (platform::OptionButton* o : {&model_dialog.Option1, &model_dialog.Option2, &model_dialog.Option3,
                                      &model_dialog.Option4, &model_dialog.Option5})
        o->set_value(false);
}

void Form1::set_always_run_options() {
    const Settings& s = cfg();
    Option1.set_value(s.always_run_option1 != 0);
    Option2.set_value(s.always_run_vizor != 0);
    if (s.always_run_option1 == 0 && s.always_run_vizor == 0 && s.exit_after_scan == 0) Option4.set_value(true);
}

void Form1::set_language_captions() {
    set_window_captions();
    Command10.set_caption(language_text(1, 14));
    for (size_t i = 0; i < help_texts_.size(); ++i) help_texts_[i] = language_text(1, 15 + static_cast<int>(i));
}

void Form1::set_window_captions() {
    set_captions(1, 1, Label3, Label4, Label2, Label5, Label10, Command4, Command5, Command6, Command7, Command8, Command9,
                 Option2, Option4);
}

void Form1::first_installation_window_closed(const platform::Form& closing) {
    if (no_file != 1 || shutting_down_ || !loaded() || visible()) return;
    for (const platform::Form* f : platform::rt().forms())
        if (f != &closing && f->visible()) return;
    show();
}

void Form1::show_if_no_window() {
    if (!started_ || shutting_down_ || platform::rt().ended()) return;
    const bool back_after_shut_down = watching_on_ && !visible();
    if (!back_after_shut_down && platform::rt().any_form_visible()) return;
    watching_on_ = false;
    show();
}

void Form1::Form_Unload(int& cancel) {
    if (!shutting_down_ && exit_refused_while_plotting()) {
        cancel = 1;
        return;
    }
    exit_all();
}

void Form1::Command4_Click() {
    forms::get<Form13>().exit_flag = 0;
    vizor_start();
}

// Opens the queue window, with the viewer loaded behind it, set for the model.
void Form1::vizor_start() {
    tamra = 0;
    Form13& v = forms::get<Form13>();
    v.start_point = 0;
    v.starting_point = 0;
    show_tool();
    show_viewer_model_controls();
    forms::get<Form3>().set_frame_size();
    v.show_scale = 1.0;
    v.restore();
    forms::get<Form8>().show();
    v.Open_Click();
}

// The tool legend of the viewer: what each pen colour means for the model.
void Form1::show_tool() {
    const Settings& s = cfg();
    Form13& v = forms::get<Form13>();
    platform::Control* legend[] = {&v.Label7, &v.Line11, &v.Label9, &v.Line12, &v.Label15, &v.Line13};
    if (s.plotter_model == 4) {
        for (platform::Control* c : legend) c->set_visible(false);
        v.Label28.set_visible(false);
        v.Line14.set_visible(false);
        v.Label9.set_caption("Inkjet");
    } else if (s.plotter_model == 5 || s.plotter_model == 6) {
        for (platform::Control* c : legend) c->set_visible(true);
        v.Label7.set_caption("Pen");
        v.Label9.set_caption("Knife");
        v.Label15.set_caption("None");
        v.Label28.set_visible(s.substitute_punch == 1);
        v.Line14.set_visible(s.substitute_punch == 1);
    } else {
        for (platform::Control* c : legend) c->set_visible(false);
        v.Label7.set_visible(true);
        v.Label9.set_visible(true);
        v.Label7.set_caption("");
        v.Label9.set_caption("");
        v.Label28.set_visible(false);
        v.Line14.set_visible(false);
    }
}

// The pen plotters' move-origin group, and the cutters' buttons: origin position (1), knife (2)
// and pen (3), the cut-off frame and the cutter value.
void Form1::show_viewer_model_controls() {
    const int16_t plotter = cfg().plotter_model;
    Form13& v = forms::get<Form13>();
    platform::Control* pen_group[] = {&v.Label8, &v.Command7, &v.Command8, &v.Line15, &v.Line16};
    if (plotter <= 3)
        for (platform::Control* c : pen_group) c->set_visible(true);
    if (plotter <= 4) {
        for (platform::Control* c : std::initializer_list<platform::Control*>{&v.Command19, &v.Command22, &v.Command21,
                                                                              &v.Frame14})
            c->set_visible(false);
        v.Text15.set_text("0");
        return;
    }
    if (plotter == 5)
        for (platform::Control* c : pen_group) c->set_visible(false);
    v.Text15.set_text("255");
    v.Command21.set_visible(true);
    v.Text15.set_visible(false);
    v.Command22.set_visible(plotter == 5);
    if (cfg().merge_nest != 1)
        v.Command19.set_visible(true);
    else if (plotter == 6)
        v.Command19.set_visible(false);
}

void Form1::Command5_Click() { exit_all(); }

void Form1::exit_Click() { exit_all(); }

bool Form1::version_read() { return device_port_ready() && read_plotter_settings([this] { version(); }); }

// "Plotter Controls" reads the firmware afresh, so that the dialog it opens asks the plotter; not
// while a plot goes out, when nothing can be asked and the version read stays as it is.
void Form1::Command6_Click() {
    if (refuse_while_sending()) return;
    do_once = 0;
    flash_reading_notice();
    if (cfg().plotter_model == 5 || cfg().plotter_model == 6) {
        if (!version_read()) return;
        if (ver_at_most(20.3)) {
            platform::MsgBox("No Controls for this Model");
            return;
        }
        forms::get<Form39>().show();
        return;
    }
    show_plotter_controls();
}

void Form1::plotter_controls_Click() { show_plotter_controls(); }

// "Plotter Size", also the menu's "Size": the oldest firmware has its size set already.
void Form1::Command7_Click() {
    if (!version_read()) return;
    if (ver_below(10)) {
        platform::MsgBox("Setting for your Plotter Model/Firmware is already set");
        return;
    }
    forms::get<Form9>().show();
}

// "Ink/Sensor Control": the jet sensor of the refillable inkjet plotters, for the report and its
// settings only.
void Form1::Command10_Click() {
    if (!version_read()) return;
    if (!ver_from(80.0, 85.0)) {
        platform::MsgBox("Only for refilable Inkjet");
        return;
    }
    auto& sensor = forms::get<Form34>();
    sensor.Label8.set_visible(false);
    sensor.Command5.set_visible(false);
    sensor.Command1.set_caption("Exit");
    sensor.show();
}

void Form1::show_plotter_controls() {
    const int16_t plotter = cfg().plotter_model;
    if (plotter == 3) {
        platform::MsgBox("This is not available for your model");
        return;
    }
    if (plotter != 1 && plotter != 2 && plotter != 4 && plotter != 5) return;
    auto& controls = forms::get<Form7>();
    controls.show();
    if (plotter != 1 || !controls.loaded()) return;
    for (const char* speed : {"High", "Medium", "Low"}) controls.Combo2.AddItem(speed);
    for (const char* speed : {"High", "Medium", "low"}) controls.Combo1.AddItem(speed);
}

void Form1::Option1_Click() { store_always_run(); }

void Form1::Option2_Click() { store_always_run(); }

void Form1::Option4_Click() { store_always_run(); }

void Form1::Setport_Click() {
    const Settings& s = cfg();
    auto& port_dialog = forms::get<form2>();
    port_dialog.show();
    if (s.com_port == kFilePort) port_dialog.Check1.set_value(1);
    if (s.send_speed == 0) port_dialog.Option5.set_value(true);
    if (s.send_speed == 1) port_dialog.Option6.set_value(true);
}

void Form1::model_Click() {
    auto& model_dialog = forms::get<Form3>();
    if (platform::OptionButton* o = model_dialog.model_option(cfg().plotter_model)) o->set_value(true);
    model_dialog.show();
}

void Form1::units_Click() {
    auto& units_dialog = forms::get<Form5>();
    units_dialog.show();
    if (cfg().calibration_units == 1) units_dialog.Option1.set_value(true);
    if (cfg().calibration_units == 2) units_dialog.Option2.set_value(true);
}

void Form1::MSComm2_OnComm() { serve_second_port(); }

void Form1::Show_all_marlo_Click() { show_report(kSettingsReportFile, write_settings_report); }

// The report asks the plotter: with no port chosen, or with a plot going out, nothing is asked.
void Form1::show_all_plotter_Click() {
    if (refuse_without_port() || refuse_while_sending() || !plotter_done_drawing()) return;
    show_report(kPlotterReportFile, write_plotter_report);
}

void Form1::store_always_run() {
    cfg().always_run_vizor = Option2.value() ? 255 : 0;
    cfg().always_run_option1 = Option1.value() ? 255 : 0;
    save_config();
}

namespace {

struct ModelText {
    const char* serial;     // followed by port, " @ ", baud rate, then `baud_end`
    const char* baud_end;
    const char* usb;        // followed by port
};

// Models 1 to 6, with their texts exactly as operators know them (model 1's trailing blank,
// models 3 and 6 without a blank before the port).
const ModelText kModelTexts[] = {
    {"Arden on Com ", " Baud ", "Arden on USB-Com "},
    {"Borvex on Com ", " Baud", "Borvex on USB-Com "},
    {"QZ on Com", " Baud", "QZ on USB-Com "},
    {"Inkora on Com ", " Baud", "Inkora on USB-Com "},
    {"Cutter on Com ", " Baud", "Cutter on USB-Com "},
    {"AutoFeed Cutter on Com", " Baud", "AutoFeed Cutter on USB-Com "},
};

}  // namespace

void Form1::settings() {
    const Settings& s = cfg();
    if (s.plotter_model == 0) {
        Text1.set_text("No Plotter Selected");
        return;
    }
    if (s.plotter_model < 1 || s.plotter_model > 6) return;
    const ModelText& m = kModelTexts[s.plotter_model - 1];
    std::string port = std::to_string(s.com_port);
    if (s.usb_connection != 0) {
        Text1.set_text(m.usb + port);
        return;
    }
    std::string baud = std::to_string(int64_t{s.baud_div10} * 10);
    Text1.set_text(m.serial + port + " @ " + baud + m.baud_end);
}

void Form1::version() {
    if (do_once != 0) return;
    // With the stream going to a file there is no plotter to ask; the next plot asks again.
    if (cfg().com_port == kFilePort) return;
    query_version();
    // Nothing was asked (no port chosen, a plot going out): the next need asks again.
    if (exchange_refused()) return;
    const auto& fields = link().reply_fields;
    ver = platform::Val(fields[5]) / 10;
    if (ver > 100) ver = ver / 10;
    choose_block_size();
    version_field1 = fields[1];
    double offset = platform::Val(fields[4]);
    if (platform::fits_CInt(offset)) neg_offset = platform::CInt(offset);  // out of range: kept
    if (ver >= 1 && ver <= 99) {
        do_once = 255;
        return;
    }
    end_reading_if_any("Incorrect response from Plotter");
    platform::MsgBox("Incorrect response from Plotter");
    platform::end_program();
}

void Form1::choose_block_size() {
    auto& progress = forms::get<form11>();
    if ((ver >= 42 && ver < 50) || (ver >= 53 && ver < 60) || (ver > 63 && ver < 90)) {
        new_block = 500;
        progress.Label2.set_caption("ST-B/S = 500");
        return;
    }
    progress.Label2.set_caption("IN-B/S = 50");
    new_block = 50;
    if (cfg().usb_connection == 0) progress.Label9.set_visible(true);
}

namespace {

// Unloads the form of that name when it has been made (a form never made is not loaded).
void unload_form_named(const std::string& name) {
    std::vector<platform::Form*> made = platform::rt().forms();  // unload actions may make forms
    for (platform::Form* f : made)
        if (platform::to_lower_ascii(f->name()) == platform::to_lower_ascii(name)) f->unload();
}

std::vector<std::string> shut_down_order() {
    std::vector<std::string> names;
    for (int n = 1; n <= 33; ++n) names.push_back("Form" + std::to_string(n));
    names.insert(names.end(), {"Form36", "Form37"});
    return names;
}

}  // namespace

void Form1::exit_all() {
    if (!shutting_down_ && exit_refused_while_plotting()) return;
    shut_down(false);
}

// Ending the program while a plot goes out would leave the plotter half a command: refused, as the
// queue window's "Exit All" refuses it, and the windows go out of the way of the plot.
bool Form1::exit_refused_while_plotting() {
    if (!viewer::plot_run_busy()) return false;
    platform::MsgBox("Can not 'Exit' while Plotting screen will Minimize");
    Form8& queue = forms::get<Form8>();
    if (queue.loaded()) {
        queue.Command18_Click();
    } else {
        set_window_state(platform::WindowState::Minimized);
    }
    return true;
}

// The program runs on to watch its folder: the queue window watches again, minimized as "Plot
// Later/Minimize" leaves it, so that what is dropped there is plotted; this window comes back all
// the same, also when it was its own closing that shut the program down.
void Form1::keep_watching() {
    Form8& queue = forms::get<Form8>();
    queue.show();
    queue.set_window_state(platform::WindowState::Minimized);
    watching_on_ = true;
}

// The operator asked the program to end: told once that it goes on, and how to end it.
void Form1::say_still_watching() {
    const Form8& queue = forms::get<Form8>();
    platform::MsgBox("The folder watch goes on: files dropped into " + queue.Dir1.path() +
                     " are still plotted while the \"" + queue.caption() + "\" window stays minimized. To end the " +
                     "program, untick \"" + queue.Check1.caption() + "\" in that window, then Exit.");
}

// Forgetting the settings deletes the settings file after every window's unload action, some of
// which save it, and always ends the program, folder watch or not.
void Form1::shut_down(bool forget_settings) {
    // Unloading the main window below runs its Form_Unload, which must not start over.
    if (shutting_down_) return;
    shutting_down_ = true;
    ending_program_ = forget_settings || cfg().auto_detect_files == 0;
    struct Reset {
        bool& flag;
        bool& ending;
        ~Reset() { flag = ending = false; }
    } reset{shutting_down_, ending_program_};
    set_viewer_exit_flag();
    close_plotter_port();
    for (const std::string& name : shut_down_order()) unload_form_named(name);
    // With the folder watch on the program keeps running: the queue window's unload action has
    // brought the main window back.
    if (cfg().auto_detect_files != 0 && !forget_settings) {
        shutting_down_ = false;
        keep_watching();
        show_if_no_window();
        say_still_watching();
        return;
    }
    unload_form_named("Form8");
    if (forget_settings) {
        try {
            platform::files::remove_file(fig_file_name);
        } catch (const platform::RuntimeError& e) {
            platform::MsgBox("The settings file " + fig_file_name + " could not be deleted: " + e.what());
        }
    }
    platform::end_program();
}

void Form1::set_viewer_exit_flag() { forms::get<Form13>().exit_flag = 1; }

void Form1::close_plotter_port() {
    close_port();
    shut_port();
}
