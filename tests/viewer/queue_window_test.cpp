// The queue window's set-up from the settings and the language, its options, leaving it, and the
// folder watch that queues and plots what is dropped into the watched folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/language.h"
#include "plotfiles/vector_store.h"
#include "viewer/form62.h"
#include "viewer/plotting.h"

namespace plot_run_test {
namespace {

// The window is shown inside an event, so its set-up runs as it does when the operator opens it.
void open_queue_window(PlotRun& run) {
    run.event([&] { run.queue.show(); });
}

TEST(QueueWindow, CaptionsComeFromTheLanguageAndBothExitButtonsTakeOneItem) {
    // language_code 3 gives French captions. Command6 and Command13 both read "Quitter", and
    // Check7, which has no entry in the language table, keeps its English caption.
    PlotRun run(1, [](Settings& s) { s.language_code = 3; });
    open_queue_window(run);
    EXPECT_EQ(run.queue.Command2.caption(), "Afficher les fichiers");
    EXPECT_EQ(run.queue.Command6.caption(), "Quitter");
    EXPECT_EQ(run.queue.Command13.caption(), "Quitter");
    EXPECT_EQ(run.queue.Check1.caption(), "Détecter automatiquement tous les fichiers du dossier courant");
    EXPECT_EQ(run.queue.Label17.caption(), language_text(8, 29));
    EXPECT_EQ(run.queue.Check7.caption(), "Send One at a Time") << "not in the language table";
}

// What the set-up shows for the options of the settings file.
TEST(QueueWindow, SetUpShowsWhatTheOptionsAsk) {
    // Each case sets options in the settings file and checks what the set-up shows and what it
    // writes back into the settings.
    struct Case {
        const char* name;
        std::function<void(Settings&)> settings;
        std::function<void(Form8&)> check;
    };
    const Case cases[] = {
        {"plain queue", [](Settings&) {},
         [](Form8& q) {
             EXPECT_FALSE(q.Timer1.timer_enabled());
             EXPECT_TRUE(q.Command6.visible());
             EXPECT_FALSE(q.Command13.visible());
             EXPECT_TRUE(q.Dir1.visible());
             EXPECT_FALSE(q.Dir2.visible());
             EXPECT_TRUE(q.Check3.enabled());
             EXPECT_FALSE(q.Check2.visible());
             EXPECT_FALSE(q.Check7.visible());
             EXPECT_TRUE(q.Option1.value());
             EXPECT_TRUE(q.File1.visible());
             EXPECT_FALSE(q.List4.visible());
             EXPECT_EQ(q.File1.pattern(), "*.*");
         }},
        {"auto detect", [](Settings& s) { s.auto_detect_files = 1; s.pause_on_new_file = 0; s.pause_between_markers = 1; },
         [](Form8& q) {
             EXPECT_TRUE(q.Timer1.timer_enabled());
             EXPECT_EQ(q.Check1.value(), 1);
             EXPECT_FALSE(q.Command6.visible());
             EXPECT_TRUE(q.Command13.visible());
             EXPECT_FALSE(q.Dir1.visible());
             EXPECT_TRUE(q.Dir2.visible());
             EXPECT_EQ(q.Check3.value(), 1);
             EXPECT_FALSE(q.Check3.enabled());
             EXPECT_EQ(cfg().delete_after_plot, 1);
             // The auto detect case asks for pause_between_markers 1; the set-up turns it to 0 and
             // forces delete_after_plot to 1.
             EXPECT_EQ(cfg().pause_between_markers, 0) << "auto detect leaves no pause between markers";
             EXPECT_TRUE(q.Check5.visible());
             EXPECT_FALSE(q.Check6.visible());
         }},
        {"auto detect with pause on new files", [](Settings& s) { s.auto_detect_files = 1; s.pause_on_new_file = 1; },
         [](Form8& q) {
             EXPECT_EQ(q.Check2.value(), 1);
             EXPECT_TRUE(q.Check6.visible());
             EXPECT_FALSE(q.Check5.visible());
         }},
        {"merge/nest wins over auto detect", [](Settings& s) { s.auto_detect_files = 1; s.merge_nest = 1; },
         [](Form8& q) {
             // Merge/nest turns auto detect and auto delete off in the settings and hides Check1
             // and Command3.
             EXPECT_EQ(cfg().auto_detect_files, 0);
             EXPECT_EQ(cfg().delete_after_plot, 0);
             EXPECT_FALSE(q.Check1.visible());
             EXPECT_EQ(q.Check1.value(), 0);
             EXPECT_FALSE(q.Command3.visible());
             EXPECT_EQ(q.Check4.value(), 1);
         }},
        {"the inkjet plotter sends one at a time", [](Settings& s) { s.plotter_model = 4; s.send_one_at_a_time = 1; },
         [](Form8& q) {
             EXPECT_TRUE(q.Check7.visible());
             EXPECT_EQ(q.Check7.value(), 1);
         }},
        {"other models do not", [](Settings& s) { s.send_one_at_a_time = 1; },
         [](Form8& q) {
             EXPECT_FALSE(q.Check7.visible());
             // send_one_at_a_time asked for with another model is turned to 0, and its box is
             // hidden.
             EXPECT_EQ(cfg().send_one_at_a_time, 0);
         }},
        {"gerber files by date", [](Settings& s) { s.file_type_index = 1; s.file_order_date = 1; },
         [](Form8& q) {
             EXPECT_EQ(q.File1.pattern(), "*.gbr");
             EXPECT_TRUE(q.Option2.value());
             EXPECT_TRUE(q.List4.visible());
             EXPECT_FALSE(q.File1.visible());
             // In date order the set-up fills List4 and shows it in place of File1, so only.gbr is
             // listed without any click.
             EXPECT_EQ(q.List4.List(0), "only.gbr") << "the date order is listed at once";
         }},
        {"a file type beyond the list shows all files", [](Settings& s) { s.file_type_index = 9; },
         [](Form8& q) {
             // file_type_index 9 lies beyond the eight listed types, so the pattern falls back to
             // "*.*" and the combo shows "All Files (*.*)".
             EXPECT_EQ(q.File1.pattern(), "*.*");
             EXPECT_EQ(q.Combo1.text(), "All Files (*.*)");
         }},
    };
    // Every case gets a new run with only.gbr in the plot folder. Besides its own checks, each
    // case expects eight file types in Combo1 and Command1 and Label13 hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotRun run(1, c.settings);
        run.plot_file("only.gbr", "PU0,0;");
        open_queue_window(run);
        c.check(run.queue);
        EXPECT_EQ(run.queue.Combo1.ListCount(), 8);
        EXPECT_FALSE(run.queue.Command1.visible());
        EXPECT_FALSE(run.queue.Label13.visible());
    }
}

// The drive of the settings is gone: the window goes to drive C and still finishes its set-up.
TEST(QueueWindow, AMissingDriveFallsBackToDriveCAndTheSetUpGoesOn) {
    // The last drive "q:" does not exist. The set-up reports it, moves plot_folder and last_drive
    // to "c:\\", writes that to the settings file's fourth entry, and still applies the file type
    // and date order.
    PlotRun run(1, [](Settings& s) {
        s.last_drive = "q:";
        s.file_type_index = 2;
        s.file_order_date = 1;
    });
    // A file at the root of C gives the date-ordered list something to show after the fallback.
    run.rt.write_file("C:\\top.plt", "PU0,0;");
    run.rt.host.expect_message("Last selected Disk Drive is Empty");
    open_queue_window(run);
    EXPECT_EQ(cfg().plot_folder, "c:\\");
    EXPECT_EQ(cfg().last_drive, "c:\\");
    EXPECT_EQ(settings_line(run.rt, 4), "c:\\");
    EXPECT_EQ(run.queue.Dir1.path(), "C:\\");
    // file_type_index 2 shows as the "*.plt" pattern, so top.plt is listed and C:\\top.plt matches
    // it.
    EXPECT_EQ(run.queue.File1.pattern(), "*.plt");
    EXPECT_EQ(run.queue.List4.List(0), "top.plt");
}

// On model 4, ticking Check8 clears Check7 and the reverse. Unticking Check7 with Check8 already
// clear leaves both settings at 0.
TEST(QueueWindow, SendOneAtATimeAndPauseBetweenMarkersExcludeEachOther) {
    PlotRun run(4);
    open_queue_window(run);
    Form8& q = run.queue;
    // Check7 is ticked first, so Check8's click below has a tick to clear.
    run.event([&] { q.Check7.click(); });
    EXPECT_EQ(cfg().send_one_at_a_time, 1);
    run.event([&] { q.Check8.click(); });
    EXPECT_EQ(q.Check7.value(), 0);
    EXPECT_EQ(cfg().send_one_at_a_time, 0);
    EXPECT_EQ(cfg().pause_between_markers, 1);
    run.event([&] { q.Check7.click(); });
    EXPECT_EQ(q.Check8.value(), 0);
    EXPECT_EQ(cfg().pause_between_markers, 0);
    run.event([&] { q.Check7.click(); });
    EXPECT_EQ(cfg().send_one_at_a_time, 0);
    EXPECT_EQ(cfg().pause_between_markers, 0) << "both may be off";
}

TEST(QueueWindow, AutoDetectForcesAutoDeleteOnTheDropFolderAndOffAgainLeavesItFree) {
    // The settings point at a folder other than the default plot folder, and the default plot
    // folder is removed from disk, so ticking auto detect must recreate it.
    PlotRun run(1, [](Settings& s) { s.plot_folder = "C:\\marlo"; });
    std::filesystem::remove_all(run.rt.host_path(kPlotFolder));
    open_queue_window(run);
    Form8& q = run.queue;
    // Check8 is ticked first so that auto detect can be seen to clear it.
    run.event([&] { q.Check8.click(); });
    run.event([&] { q.Check1.click(); });
    EXPECT_EQ(q.Check3.value(), 1);
    EXPECT_FALSE(q.Check3.enabled());
    EXPECT_EQ(cfg().delete_after_plot, 1);
    EXPECT_EQ(q.Check8.value(), 0);
    // Ticking auto detect creates the default plot folder, makes it the plot folder, shows it in
    // Dir2 and starts the timer. The settings file gets 1 in entry 44 and the folder in entry 4 at
    // once.
    EXPECT_TRUE(run.exists(kPlotFolder));
    EXPECT_EQ(cfg().plot_folder, kPlotFolder);
    EXPECT_EQ(q.Dir2.path(), kPlotFolder);
    EXPECT_TRUE(q.Timer1.timer_enabled());
    EXPECT_EQ(settings_line(run.rt, 44), "1") << "saved at once";
    EXPECT_EQ(settings_line(run.rt, 4), kPlotFolder);

    // A dropped file lets the test show that turning the watch off later empties the queue it
    // filled.
    run.plot_file("a.plt", "PU0,0;");
    run.rt.run_for(kSettle);
    EXPECT_EQ(q.List1.List(0), "a.plt");
    // Turning auto detect off clears and frees Check3, stops the timer, empties List1, shows Dir1
    // and writes 0 to entry 44.
    run.event([&] { q.Check1.click(); });
    EXPECT_EQ(q.Check3.value(), 0);
    EXPECT_TRUE(q.Check3.enabled());
    EXPECT_EQ(cfg().delete_after_plot, 0);
    EXPECT_FALSE(q.Timer1.timer_enabled());
    EXPECT_EQ(q.List1.ListCount(), 0);
    EXPECT_TRUE(q.Dir1.visible());
    EXPECT_EQ(settings_line(run.rt, 44), "0");
}

// Every option box shows the setting the program acts on: at the set-up of a new installation
// (which pauses for new files, before the watch is on) and after every click of every box, as the
// operator goes through them. Each click is one the operator can make: on a box on show.
TEST(QueueWindow, EveryBoxShowsTheSettingTheProgramActsOnAfterEveryClick) {
    // Each of the eight boxes is paired with the Settings member it stands for, and after every
    // step each box's value must equal that member.
    PlotRun run(4);
    open_queue_window(run);
    Form8& q = run.queue;
    const std::pair<platform::CheckBox*, uint8_t Settings::*> boxes[] = {
        {&q.Check1, &Settings::auto_detect_files},       {&q.Check2, &Settings::pause_on_new_file},
        {&q.Check3, &Settings::delete_after_plot},       {&q.Check4, &Settings::merge_nest},
        {&q.Check5, &Settings::show_progress_popup},     {&q.Check6, &Settings::minimize_after_plot_all},
        {&q.Check7, &Settings::send_one_at_a_time},      {&q.Check8, &Settings::pause_between_markers}};
    auto show_the_settings = [&] {
        for (const auto& [box, value] : boxes) EXPECT_EQ(box->value(), cfg().*value) << box->name();
    };
    show_the_settings();
    EXPECT_EQ(cfg().pause_on_new_file, 1) << "a new installation pauses for new files";
    // The watch on and off, its boxes both ways, the plain queue's boxes, merge/nest on and off
    // with and without the watch.
    const char* const clicks[] = {"Check1", "Check2", "Check5", "Check2", "Check6", "Check1", "Check3", "Check7",
                                  "Check8", "Check4", "Check3", "Check4", "Check1", "Check4", "Check4", "Check1"};
    // Sixteen clicks, each looked up by the box's name.
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(std::to_string(i + 1) + ": " + clicks[i]);
        platform::CheckBox* box = nullptr;
        for (const auto& b : boxes)
            if (b.first->name() == clicks[i]) box = b.first;
        // Clicking a hidden or disabled box would test a state the operator cannot reach, so the
        // test stops there.
        ASSERT_TRUE(box->visible() && box->enabled()) << "the operator can click it";
        run.event([&] { box->click(); });
        show_the_settings();
    }
}

// Ticking merge/nest turns split_marker and scale_plot off and empties the vector store (5 to 0).
// It updates the viewer's captions, hides Frame15 and Command3, and opens Form46 last. Unticking
// it shows Command3 and Frame15 again.
TEST(QueueWindow, MergeNestSwitchesSplitAndTheUserScaleOffAndEmptiesTheStore) {
    PlotRun run(1, [](Settings& s) {
        s.split_marker = 1;
        s.scale_plot = 1;
    });
    open_queue_window(run);
    plotfiles::vector_store().vector_count = 5;
    run.event([&] { run.queue.Check4.click(); });
    EXPECT_EQ(cfg().merge_nest, 1);
    EXPECT_EQ(cfg().split_marker, 0);
    EXPECT_EQ(cfg().scale_plot, 0);
    EXPECT_EQ(plotfiles::vector_store().vector_count, 0);
    EXPECT_EQ(run.viewer.Label27.caption(), "Off");
    EXPECT_EQ(run.viewer.Frame5.caption(), "Files Open");
    EXPECT_FALSE(run.viewer.Frame15.visible());
    EXPECT_FALSE(run.queue.Command3.visible());
    EXPECT_TRUE(run.rt.host.shown_forms().back() == "Form46") << "the merge settings open";
    run.event([&] { run.queue.Check4.click(); });
    EXPECT_EQ(cfg().merge_nest, 0);
    EXPECT_TRUE(run.queue.Command3.visible());
    EXPECT_TRUE(run.viewer.Frame15.visible());
}

TEST(QueueWindow, ExitAndTheCloseBoxKeepTheQueueAsTheRecallStringAndShowTheMainWindow) {
    // Both ways out, Command6 and unloading the window, must behave the same.
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box);
        PlotRun run;
        open_queue_window(run);
        run.event([&] {
            // The main window is hidden first, so its being visible afterwards comes from leaving
            // the queue window.
            forms::get<Form1>().hide();
            run.queue.List1.AddItem("a.plt");
            run.queue.List1.AddItem("<P>b.plt");
        });
        run.event([&] {
            if (close_box)
                run.queue.unload();
            else
                run.queue.Command6.click();
        });
        EXPECT_FALSE(run.queue.loaded());
        EXPECT_FALSE(run.viewer.loaded());
        EXPECT_TRUE(forms::get<Form1>().visible());
        // The settings file's entry 48 keeps the queue as the recall string, each entry followed
        // by ";" and the pause mark kept.
        EXPECT_EQ(settings_line(run.rt, 48), "a.plt;<P>b.plt;");
    }
}

// Shutting down leaves the queue window as "Exit" does; the main window starts anew only when the
// folder watch keeps the program running, and the queue window then watches again.
TEST(QueueWindow, ShutDownStartsTheMainWindowAnewOnlyWhileTheFolderWatchKeepsTheProgramRunning) {
    // exit_all ends the program only when the watch is off. With the watch on, the message is
    // shown, Form1 and the queue window are loaded again and the timer runs. Either way the queue
    // is saved to entry 48.
    for (bool watching : {false, true}) {
        SCOPED_TRACE(watching);
        PlotRun run(1, [&](Settings& s) {
            s.auto_detect_files = watching ? 1 : 0;
            s.pause_on_new_file = 0;
        });
        open_queue_window(run);
        run.event([&] { run.queue.List1.AddItem("a.plt"); });
        if (watching) run.rt.host.expect_message(still_watching(kPlotFolder));
        // event returns whether the program ended during it.
        const bool ended = run.rt.event([] { forms::get<Form1>().exit_all(); });
        EXPECT_EQ(ended, !watching);
        EXPECT_EQ(forms::get<Form1>().loaded(), watching);
        EXPECT_EQ(run.queue.loaded(), watching);
        EXPECT_EQ(run.queue.Timer1.timer_enabled(), watching);
        EXPECT_EQ(settings_line(run.rt, 48), "a.plt;");
    }
}

// While now_sending is 1, Command13 only minimizes the queue window with a message and keeps the
// main window hidden. Once sending is over, the same button unloads the window.
TEST(QueueWindow, ExitAllWhilePlottingOnlyMinimizes) {
    PlotRun run(1, [](Settings& s) { s.auto_detect_files = 1; });
    open_queue_window(run);
    run.event([&] { run.queue.List1.AddItem("a.plt"); });
    forms::get<Form1>().now_sending = 1;
    run.rt.host.expect_message("Can not 'Exit' while Plotting screen will Minimize");
    run.event([&] { run.queue.Command13.click(); });
    EXPECT_TRUE(run.queue.loaded());
    EXPECT_EQ(run.queue.window_state(), platform::WindowState::Minimized);
    EXPECT_FALSE(forms::get<Form1>().visible());
    forms::get<Form1>().now_sending = 0;
    run.event([&] { run.queue.Command13.click(); });
    EXPECT_FALSE(run.queue.loaded());
}

TEST(QueueWindow, TheSmallButtons) {
    PlotRun run(1, [](Settings& s) {
        s.auto_detect_files = 1;
        s.pause_on_new_file = 0;
    });
    open_queue_window(run);
    Form8& q = run.queue;
    // The first Command12 click finds no log and shows the message. After the log is written, the
    // second click opens it through the host exactly once.
    run.rt.host.expect_message("The plotting log C:\\marlo_config\\plotter log.doc cannot be opened");
    run.event([&] { q.Command12.click(); });
    run.rt.write_file(kLog, "a line\r\n");
    run.event([&] { q.Command12.click(); });
    ASSERT_EQ(run.rt.host.opened_text_files().size(), 1u);
    EXPECT_EQ(run.rt.host.opened_text_files()[0], run.rt.host_path(kLog).string());

    // Command14 switches back to the folder and drive lists, hiding Dir2 and the button itself.
    run.event([&] { q.Command14.click(); });
    EXPECT_TRUE(q.Dir1.visible());
    EXPECT_TRUE(q.Drive1.visible());
    EXPECT_FALSE(q.Dir2.visible());
    EXPECT_FALSE(q.Command14.visible());

    run.rt.host.expect_message(
        "                                      Live Plot Queue Info\r\r"
        "When checked the files in the queue will not disappear into the Plotters buffer,\r"
        "but will stay in the Queue allowing live editing if required by clicking the file name.\r\r"
        "Un-checked the files will go into the Plotters buffer as fast a possible freeing the Computer,\r"
        "but once they have entered the Plotters buffer no editing will be be available");
    // The button is hidden, so its handler is called directly to check the info message.
    run.event([&] { q.Command17_Click(); });  // the button itself stays hidden

    // The main window is shown in the same event, so its being hidden afterwards comes from
    // Command5, which also minimizes the queue window.
    run.event([&] {
        forms::get<Form1>().show();
        q.Command5.click();
    });
    EXPECT_EQ(q.window_state(), platform::WindowState::Minimized);
    EXPECT_FALSE(forms::get<Form1>().visible());
}

// "Plot all in Queue" plots with the viewer hidden; "Show File's" afterwards shows it again.
TEST(QueueWindow, ShowFilesAfterPlotAllInQueueShowsTheViewer) {
    PlotRun run;
    run.plot_file("a.plt", marker(100, 50));
    run.queue_entries({"a.plt"});
    // Command3 plots the whole queue without showing the viewer.
    run.event([&] { run.queue.Command3.click(); });
    ASSERT_TRUE(run.run_to_end());
    EXPECT_FALSE(run.viewer.visible());
    run.queue_entries({"a.plt"});
    run.event([&] { run.queue.Command2.click(); });
    EXPECT_TRUE(run.viewer.visible());
    // After "Show File's" plot_direct is 0 again, so a later show is not taken for a direct plot.
    EXPECT_EQ(run.queue.plot_direct, 0);
}

// ---- The folder watch ---------------------------------------------------------------------------------

// Auto detect on, the window set up and shown, in the state the test asks.
PlotRun& watching(PlotRun& run, platform::WindowState state) {
    // Shows the queue window and then sets its state, so the watch starts under the state the test
    // asks for.
    open_queue_window(run);
    run.event([&] { run.queue.set_window_state(state); });
    return run;
}

// A file is queued once the ticks have found it unchanged for the quiet time: its writer has finished.
TEST(FolderWatch, AFileDroppedIsQueuedOnceSettledAndPlottedOnlyWhileMinimized) {
    // A dropped file is found at the first tick and queued only after Form8::kQuietMs more with no
    // change. With the window open it only waits in the queue. Minimized, the window has it
    // plotted once, with the progress pop-up, a kept copy and the source deleted.
    for (auto state : {platform::WindowState::Normal, platform::WindowState::Minimized}) {
        const bool minimized = state == platform::WindowState::Minimized;
        SCOPED_TRACE(minimized);
        PlotRun run(1, [](Settings& s) {
            s.auto_detect_files = 1;
            s.pause_on_new_file = 0;
            s.show_progress_popup = 1;
        });
        watching(run, state);
        run.plot_file("drop.plt", marker(100, 50));
        run.rt.run_for(1000);
        // After 1000 ms the timer has run once and seen the file but not queued it, since its
        // writer may still be adding to it.
        EXPECT_EQ(run.queue.timer_done, 1);
        EXPECT_EQ(run.queue.List1.ListCount(), 0) << "found once: it may still be written";
        run.rt.run_for(Form8::kQuietMs);
        if (!minimized) {
            EXPECT_EQ(run.queue.List1.List(0), "drop.plt");
            run.rt.run_for(3000);
            EXPECT_TRUE(run.announced().empty()) << "only queued while the window is open";
            continue;
        }
        // Up to 60000 ms of simulated time for the plot to finish and the run to go idle.
        ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 1 && !viewer::plot_run_busy(); }, 60000));
        EXPECT_EQ(run.announced(), std::vector<std::string>{"drop"});
        const auto& shown = run.rt.host.shown_forms();
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Form63"), shown.end()) << "the plotting pop-up";
        EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "drop.plt")));
        EXPECT_FALSE(run.exists(in_folder(kPlotFolder, "drop.plt"))) << "auto delete";
        // Three more seconds show the deleted file is not plotted again.
        run.rt.run_for(3000);
        EXPECT_EQ(run.announced().size(), 1u) << "plotted once";
    }
}

// With "Show this Window and Pause ..." ticked, a file that arrives over several ticks restores the
// window once it has settled and waits: the status line says why and what plots it, in the Vizor's
// run and in the plot-only window. Minimized again, the window has the watch plot it.
TEST(FolderWatch, ShowThisWindowRestoresTheWindowAndSaysWhyTheFileWaits) {
    const std::string waits = "drop.plt waits in the queue, as \"Show this Window and Pause each time a new File is "
                              "found before Plotting\" is ticked: ";
    for (bool plot_only : {false, true}) {
        SCOPED_TRACE(plot_only ? "plot-only" : "Vizor");
        PlotRun run(1, [](Settings& s) {
            s.auto_detect_files = 1;
            s.pause_on_new_file = 1;
        });
        // Clicking Command3 on the main window before the watch starts sends the run through the
        // plot-only window.
        if (plot_only) run.event([] { forms::get<Form1>().Command3.click(); });  // "Tamra"
        watching(run, platform::WindowState::Minimized);
        const std::string drop = marker(100, 50);
        // The file is appended in three pieces, 2500 ms apart, so it changes across several ticks.
        // The step is size / 3 + 1, so three pieces always cover the whole string: for 60 bytes
        // the step is 21 and the pieces start at 0, 21 and 42, the last 18 bytes long.
        for (size_t at = 0; at < drop.size(); at += drop.size() / 3 + 1) {
            std::ofstream(run.rt.host_path(in_folder(kPlotFolder, "drop.plt")), std::ios::binary | std::ios::app)
                << drop.substr(at, drop.size() / 3 + 1);
            run.rt.run_for(2500);
        }
        run.rt.run_for(kSettle);
        // Once the file has settled the minimized window is restored. The status line names the
        // button that plots the file, which differs between the two windows.
        EXPECT_EQ(run.queue.window_state(), platform::WindowState::Normal);
        EXPECT_EQ(run.queue.List1.List(0), "drop.plt");
        EXPECT_EQ(run.queue.status_message(), waits + (plot_only ? "\"Plot All\" plots it" : "\"Plot all in Queue\" plots it"));
        EXPECT_TRUE(run.queue.Text1.visible());
        // Thirty seconds pass with nothing sent, so the file truly waits.
        run.rt.run_for(30000);
        EXPECT_TRUE(run.device->received().empty());
        // Minimizing the window again lets the watch plot the waiting file without any message
        // box.
        run.event([&] { run.queue.set_window_state(platform::WindowState::Minimized); });
        ASSERT_TRUE(run.rt.run_until([&] { return run.announced().size() == 1 && !viewer::plot_run_busy(); }, 60000));
        EXPECT_EQ(run.announced(), std::vector<std::string>{"drop"});
        EXPECT_TRUE(run.rt.host.messages().empty());
    }
}

// An entry names its file behind a pause or plotted mark and in any letter case.
TEST(FolderWatch, AFileQueuedUnderAMarkOrInOtherLettersIsNotQueuedAgain) {
    // Entries with a pause mark, a plotted mark or other letters count as the file they name, so
    // only d.plt is added.
    PlotRun run(1, [](Settings& s) { s.auto_detect_files = 1; });
    for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) run.plot_file(name, "PU0,0;");
    watching(run, platform::WindowState::Normal);
    run.rt.run_for(kSettle);
    // After the first scan the queue is replaced by the marked names, so the following ticks must
    // match a, b and c against them.
    run.event([&] {
        run.queue.List1.Clear();
        for (const char* e : {"<P>a.plt", "<C>b.plt", "C.PLT"}) run.queue.List1.AddItem(e);
    });
    run.rt.run_for(1000);
    // Three marked entries plus d.plt make four, with d at index 3.
    ASSERT_EQ(run.queue.List1.ListCount(), 4);
    EXPECT_EQ(run.queue.List1.List(3), "d.plt");
}

// In date order the watch lists the folder oldest first and never asks, however many files.
TEST(FolderWatch, InDateOrderTheWatchQueuesOldestFirstWithoutAsking) {
    PlotRun run(1, [](Settings& s) {
        s.auto_detect_files = 1;
        s.file_order_date = 1;
    });
    watching(run, platform::WindowState::Normal);
    // 501 files, each dated earlier as i grows (1000000 - i), so f500 is the oldest.
    for (int i = 0; i < 501; ++i) {
        const std::string name = "f" + std::to_string(i) + ".plt";
        run.plot_file(name, "PU0,0;");
        set_modified(run.rt.host_path(in_folder(kPlotFolder, name)), 1000000 - i);
    }
    run.rt.run_for(kSettle);
    ASSERT_EQ(run.queue.List1.ListCount(), 501);
    // Oldest first: f500 heads the list and f0 closes it.
    EXPECT_EQ(run.queue.List1.List(0), "f500.plt");
    EXPECT_EQ(run.queue.List1.List(500), "f0.plt");
    // Form62 is never loaded and no message is shown, however many files the folder holds.
    EXPECT_FALSE(forms::get<Form62>().loaded());
    EXPECT_TRUE(run.rt.host.messages().empty());
}

// With the settings pointing the watch at a folder of their own, Command1_Click moves the queued
// w.plt out of that folder into the last-plotted folder. A file in the default plot folder, which
// is not being watched, is left alone.
TEST(FolderWatch, AbortAllKeepsTheFilesOfTheWatchedFolderWhereverItIs) {
    const char* watched = "C:\\watched";
    PlotRun run(1, [&](Settings& s) {
        s.auto_detect_files = 1;
        s.plot_folder = watched;
    });
    // The watched folder is made before the window opens, so the watch finds w.plt there.
    platform::files::make_folders(watched);
    run.rt.write_file(in_folder(watched, "w.plt"), "PU0,0;");
    run.plot_file("elsewhere.plt", "PU0,0;");
    watching(run, platform::WindowState::Normal);
    run.rt.run_for(kSettle);
    // Only w.plt is queued, as elsewhere.plt lies outside the watched folder.
    ASSERT_EQ(run.queue.List1.List(0), "w.plt");
    run.event([&] { run.queue.Command1_Click(); });
    EXPECT_TRUE(run.exists(in_folder(kLastPlotted, "w.plt")));
    EXPECT_FALSE(run.exists(in_folder(watched, "w.plt")));
    EXPECT_TRUE(run.exists(in_folder(kPlotFolder, "elsewhere.plt"))) << "not the watched folder";
    EXPECT_FALSE(run.exists(in_folder(kLastPlotted, "elsewhere.plt")));
}

}  // namespace
}  // namespace plot_run_test
