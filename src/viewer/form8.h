// The queue window "Marlo File Control": the files waiting to be plotted and how they reach the
// Vizor window or the plotter; the folder and file pickers, the last-plotted folder, the queue's
// options, its editing and recall, and the folder watch that plots what is dropped into a folder.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/controls.h"
#include "viewer/last_plotted.h"
#include "viewer/plot_run.h"
#include "viewer/queue_entries.h"

class Form8 : public platform::Form {
public:
    // ---- The plot folder and its files ----------------------------------------------------------
    platform::Label Label4{this, "Label4", "Where to look for files :-"};
    platform::DriveListBox Drive1{this, "Drive1"};
    platform::Label Label6{this, "Label6", "Double click to change :-"};
    platform::DirListBox Dir1{this, "Dir1"};         // the plot folder
    platform::DirListBox Dir2{this, "Dir2"};         // the watched folder, fixed while watching
    platform::CommandButton Command14{this, "Command14", "Change Folder"};
    platform::Label Label16{this, "Label16", "In Auto detect File mode"};
    platform::Label Label17{this, "Label17",
                            "Drop files into the FIXED Folder above and  they will be plotted automatically, while "
                            "this program is running "};
    platform::CommandButton Command7{this, "Command7", "Make a Folder for Plot files"};
    platform::Label Label5{this, "Label5", "List File Types :-"};
    platform::ComboBox Combo1{this, "Combo1"};
    platform::OptionButton Option1{this, "Option1", "Alpha"};
    platform::OptionButton Option2{this, "Option2", "Date"};
    platform::Label Label2{this, "Label2", "Click to add to end of Queue"};
    platform::FileListBox File1{this, "File1"};     // the plot folder's files, alphabetical
    platform::ListBox List4{this, "List4"};         // the same files, oldest first
    platform::CommandButton Command15{this, "Command15", "Select All"};
    platform::CommandButton Command16{this, "Command16", "Delete All"};
    platform::Label Label9{this, "Label9", "(Must be Plot Files NOT Marker Files)"};

    // ---- The queue --------------------------------------------------------------------------------
    platform::Label Label1{this, "Label1", "Plot Queue (Click left key to Edit)"};
    platform::Label Label13{this, "Label13", "Use left Mouse key to edit List"};
    platform::ListBox List1{this, "List1"};         // the queue
    platform::CommandButton Command2{this, "Command2", "Show File's"};
    platform::CommandButton Command3{this, "Command3", "Plot all in Queue"};
    platform::CommandButton Command1{this, "Command1", "Abort All"};
    platform::CommandButton Command8{this, "Command8", "Re-call last Files"};
    platform::CommandButton Command9{this, "Command9", "Remove all"};
    platform::CommandButton Command4{this, "Command4", "Refresh View"};
    platform::CommandButton Command5{this, "Command5", "Plot Later/Minimize"};
    platform::CommandButton Command18{this, "Command18", "Minimize"};
    platform::CommandButton Command6{this, "Command6", "Exit"};
    platform::CommandButton Command13{this, "Command13", "Exit All"};
    platform::Label Label7{this, "Label7", "Status :-"};
    platform::TextBox Text1{this, "Text1", "", true};  // the status line, wrapped onto a second line
    platform::Label Label14{this, "Label14", "Transfer"};
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};
    platform::Label Label15{this, "Label15", "Plotting"};
    platform::TextBox Text2{this, "Text2"};         // the file being sent

    // ---- Options ----------------------------------------------------------------------------------
    platform::CheckBox Check1{this, "Check1", "Auto Detect all Files in the current folder"};
    platform::Label Label8{this, "Label8",
                           "Click this Button and this Software will run Minimized and detect when new file added "
                           "to the Folder"};
    platform::CheckBox Check2{this, "Check2",
                              "Show this Window and Pause each time a new File is found before Plotting"};
    platform::CheckBox Check5{this, "Check5", "Show Pop up Plotting in Progress Window"};
    platform::CheckBox Check6{this, "Check6", "Minimize After 'Plot All in Queue'  Button Clicked"};
    platform::CheckBox Check3{this, "Check3",
                              "Delete File after Plotting but still put in the last 20 Plotted Folder"};
    platform::CheckBox Check4{this, "Check4",
                              "Merge/Nest Files - Allows side by side Plotting and simple Nesting of Pattern file "
                              "Peices "};
    platform::CheckBox Check7{this, "Check7", "Send One at a Time"};
    platform::CheckBox Check8{this, "Check8", "Pause Between Markers"};
    platform::CommandButton Command17{this, "Command17", "Info"};

    // ---- The last-plotted folder ------------------------------------------------------------------
    platform::Label Label10{this, "Label10", "Lastest 20 Plotted Files (Click adds back to Queue)"};
    platform::FileListBox File2{this, "File2"};     // the last-plotted folder's files
    platform::Label Label11{this, "Label11", "Click file name to add back to Plot Queue"};
    platform::CommandButton Command10{this, "Command10", "Show Last Accessed date order"};
    platform::CommandButton Command12{this, "Command12", "Full Log"};
    platform::Frame Frame1{this, "Frame1", "Last Accessed (Date/Time)"};
    platform::ListBox List2{Frame1, "List2"};       // the last-plotted files, most recently used first
    platform::ListBox List3{Frame1, "List3"};       // their last-access dates and times
    platform::CommandButton Command11{Frame1, "Command11", "Hide"};

    platform::FileListBox File3{this, "File3"};     // hidden: the watched folder, read by "Abort All"
    platform::Timer Timer1{this, "Timer1", 1000, false};  // the folder watch
    // Shows the queue's messages apart from its work: nothing waits for the answer.
    platform::Timer messages_timer{this, "messages_timer", 1, false};
    // Deletes the files set aside that have waited out the quiet time, and puts back those written to.
    platform::Timer aside_timer{this, "aside_timer", 1000, false};

    // The queue list's pop-up menu.
    platform::MenuItem popup{this, "popup", "popup"};
    platform::MenuItem Cut{popup, "Cut", "Cut"};
    platform::MenuItem copy{popup, "copy", "Copy"};
    platform::MenuItem copy_quant{popup, "copy_quant", "Copy #"};
    platform::MenuItem Paste{popup, "Paste", "Paste After"};
    platform::MenuItem add_pause{popup, "add_pause", "Add/Remove Pause Before"};

    Form8();

    // ---- Set-up and leaving -------------------------------------------------------------------------
    void Form_Load() override;
    // Closing the window leaves it as "Exit" does.
    void Form_Unload(int& cancel) override;
    // Minimized, however that was done, the window has the watch start what waits in the queue.
    void Form_Resize() override;
    // "Exit": the queue kept as the recall string, the settings saved, the queue window and the
    // viewer closed, the main window shown.
    void Command6_Click();
    // "Exit All": "Exit", which while a plot goes out only takes the window out of sight.
    void Command13_Click();

    // ---- Loading and viewing ----------------------------------------------------------------------
    // Loads current_file into the vector store with the current processing settings, fits the
    // viewer's scale to it and draws it (not while merging).
    void open_file();
    // Resets the drawing state of the viewer and the reader before a new drawing.
    void read_defaults();
    // Copies the queue to the viewer, shows the viewer and loads the first entry.
    void arrange_plot();
    // "Show File's": the queue straight to the plotter in the plot-only mode, else into the viewer,
    // every entry side by side when merge/nest is on.
    void Command2_Click();
    // What an option changed is shown: the file on show read and drawn again, or, merging, every
    // queued file placed again, each once (the viewer must be loaded).
    void show_again();

    // ---- Pickers ----------------------------------------------------------------------------------
    void Drive1_Change();
    // The chosen folder becomes the queue folder; the queue, relative to it, starts empty.
    void Dir1_Change();
    // A click on a file appends it to the queue.
    void File1_Click();
    void List4_Click();
    // A click on a last-plotted file copies it back into the queue folder and queues it.
    void File2_Click();
    void Option1_Click();
    void Option2_Click();
    // Fills List4 with the plot folder's files, oldest first (ties in alphabetical order). The
    // operator is asked above 500 files whether to list them alphabetically instead, unless
    // may_ask is false (the folder watch never asks).
    void load_date_order(bool may_ask = true);
    // "Refresh View": the folder read again, the queue emptied.
    void Command4_Click();
    // "Make a Folder for Plot files": the drop folder made and chosen.
    void Command7_Click();
    // "Select All": every listed file appended to the queue.
    void Command15_Click();
    // "Delete All": every file of the plot folder deleted, after two questions.
    void Command16_Click();

    // ---- The queue list -------------------------------------------------------------------------
    void List1_MouseDown(int button);
    void List1_MouseUp(int button);
    // A click on an entry shows the pop-up menu and carries out what was chosen.
    void List1_Click();
    void Cut_Click();
    void copy_Click();
    void copy_quant_Click();
    void Paste_Click();
    void add_pause_Click();
    // Deletes the selected entry ("Cut"), refusing plotted and paused entries and the next file of
    // a run.
    void delete_queue_entry();
    // An entry put in or taken out: the count, and the plot-only mode's next entry while it
    // sends, follow the list, so that no entry waiting is skipped or sent twice.
    void insert_queue_entry(const std::string& entry, int index);
    void remove_queue_entry(int index);
    // The queue emptied: the entries held for the operator go with it, their notes too (not while the
    // window sets itself up: the held entries come back after its folders are set).
    void empty_queue();
    // The entry at index as the queue holds it now: the list, or, while this window is closed, the
    // recall string that keeps the queue; "" past its end.
    std::string entry_at(int index) const;
    // An entry put in where a run over the queue has passed would wait unseen for the next run: it
    // is refused with a word. True then.
    bool refuse_passed_place(int index);
    // Keeps the queue as the recall string of the settings.
    void queue_to_string();
    // "Re-call last Files": the queue rebuilt from the recall string.
    void Command8_Click();
    // "Remove all": the queue emptied (in auto-detect mode, after asking, the watched files too).
    void Command9_Click();
    // A click on a file of the last-accessed list copies it back and queues it.
    void List2_Click();

    // ---- Options ----------------------------------------------------------------------------------
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_Click();
    void Check6_Click();
    void Check7_Click();
    void Check8_Click();
    void Combo1_Click();
    // "Plot Later/Minimize" and "Minimize": the queue window runs minimized, the main window hidden.
    void Command5_Click();
    void Command18_Click();
    // "Show Last Accessed date order".
    void list_last_plotted();
    // "Full Log": the plotting log opened for reading.
    void Command12_Click();
    // "Change Folder": the folder boxes shown again while watching.
    void Command14_Click();
    // "Info": what "Send One at a Time" does.
    void Command17_Click();

    // ---- The last-plotted folder ------------------------------------------------------------------
    // Prunes the last-plotted folder to its 19 most recently used files; the copy just made, when
    // named, stays whatever its time (several copies a second tie).
    void remove_last_file(const std::string& just_copied = {});
    // Shows the last-plotted folder as it stands now.
    void show_last_plotted();
    // Reads the last-access date and time of one file into last_access_text.
    void ShowFileInfo(const std::string& path);

    // ---- Sending the queue -----------------------------------------------------------------------
    // Sends queue entry ln as it stands (the plot-only mode); the end of each send calls it again.
    void next_one();
    // "Plot all in Queue": the Vizor window's plot run over the whole queue, the viewer hidden.
    void Command3_Click();
    // "Abort All": stops whatever is being sent or waited for and tells the plotter to abort.
    void Command1_Click();
    // The "Paused" dialog's way to "Abort All".
    void form70_abort();
    // One tick of the folder watch: every file of the folder not yet queued is added once it has
    // stopped changing, and the queue is started while the window is minimized (once no plot is
    // busy). Entries whose file has gone leave the queue.
    void Timer1_Timer();

    // ---- What the end of a plot of a queued file settles ------------------------------------------
    // The sender's end of a plot: the plot-only mode's file, or the Vizor window's run.
    void plot_ended(bool sent_whole);
    // A plot that did not finish: its entry waits at the head of the queue with the pause mark, so
    // that nothing but the operator starts it again (no second cut over the same cloth by itself),
    // and the note says why on the status line until the operator plots or removes it. The runs
    // the folder watch starts pass over it: it holds up none of the files behind it.
    void hold_entry(const std::string& entry, bool taken_off, const std::string& note);
    // Whether the entry is one the program holds for the operator; its note, "" when not held.
    bool held(const std::string& entry) const;
    std::string held_note(const std::string& name) const;
    // True while the run or sending being started was started by the folder watch.
    bool started_by_watch() const { return starting_by_watch_; }
    // An entry the run plotted while this window was closed leaves the recall string.
    void forget_in_recall(const std::string& entry);
    // The file as open_file last read it; an unknown stamp when it read another.
    viewer::FileStamp read_stamp(const std::string& path) const;
    // Which file open_file last read; none when it read another.
    platform::files::FileId read_id(const std::string& path) const {
        return read_stamp(path).size >= 0 ? last_read_id_ : platform::files::FileId{};
    }
    // A file whose plot has started, or that was refused, is not queued again by the folder watch
    // while it stays as it is.
    void note_plotted(const std::string& path, const viewer::FileStamp& stamp);
    void forget_plotted(const std::string& path);
    // A message of the queue's own work, which nothing waits for: at once on the status line and in
    // the plotting log, and in a box shown apart from the work, with the others of the moment; what
    // comes while a box stands is in the next box.
    // `about`: the file the message names, whose going takes the message off the status line.
    void tell(const std::string& text, const std::string& about = {});
    // A file the watch will not plot (it cannot be opened, is empty, cannot be plotted) is told so.
    void tell_refusal(const std::string& text, const std::string& about = {});
    // A message of a plot: told so while the folder watch runs the queue, else in a box at once.
    void tell_operator(const std::string& text);
    size_t refusals_told() const { return refusals_told_; }
    // After a whole plot with auto delete: the source leaves the folder only as it was read. With
    // the watch on, a source that stays (its copy or its delete failed, a program still writes it)
    // is named and left alone, also after a restart, until it changes; an older version that a new
    // save pushed aside is named and left alone in any mode.
    viewer::SourceFate take_plotted_source(const std::string& source, const viewer::FileStamp& read, bool copied);
    // The one road out of the folder (viewer::take_out_of_folder); an older version that a new save
    // pushed aside is named, and the watch leaves it alone.
    viewer::TakenOut take_out_of_folder(const std::string& path, const viewer::FileStamp& seen, bool keep_copy,
                                        const viewer::StatusSink& status);
    // The watch leaves the file alone while it stays as it is, also after a restart.
    void keep_in_folder(const std::string& path, const viewer::FileStamp& stamp);
    // Every file set aside in the folder (a kill, a failed put-back) goes back under its name, or
    // under one of its own beside a new save that took it, which is named and left alone; one that
    // cannot be put back is named with the reason. Those waiting to be deleted stay.
    void put_back_set_aside(const std::string& folder);
    // The files set aside waiting to be deleted: gone once they have stayed as they were for the
    // quiet time, back in the folder (a new save) when written to meanwhile.
    void settle_set_aside();
    // The files kept so when the program last ran, read back as the window loads.
    void recall_kept_files();
    // The entries held when the program last ran come back as the window loads, at the head of the
    // queue, marked, with their notes, while their files are still there.
    void recall_held_entries();
    // What the last run left going out, as the window loads: a plot cut off by the program's stop
    // waits held for the operator, named with how far it went; a file sent whole is handled as a
    // plotted file, never plotted again.
    void settle_left_over_plots();
    // The queued file whose plot is starting or going out (the plot-only mode's or the Vizor
    // window's run); none for a plot of no queued file.
    const viewer::StartedPlot* plot_going_out() const;
    // A file a run passed over (refused, or holding nothing to plot) is left in the folder and not
    // read again while it stays as it was read; with the watch on, a file the reader said nothing
    // about is said to hold nothing to plot. told_before: refusals_told() before it was read.
    void passed_over(const std::string& path, size_t told_before);
    // A line on the status box, when the window is there, followed by the notes of the entries
    // held for the operator. `about`: the file it names; the watch takes the line off once that file
    // has gone from the folder.
    void show_status(const std::string& text, const std::string& about = {});
    // The line the status box shows, without the notes of the held entries after it.
    std::string status_message() const;
    // The status line shows the notes of the entries still held, and of no other: an entry the
    // operator has plotted, taken off the queue or unmarked is held no more.
    void show_held_notes();
    // Where failures said once go: news is told, the rest only shown on the status line.
    viewer::StatusSink status_sink();
    // Where the failures of the copy and the delete of a plotted file go. With the watch on they
    // are kept, to be said in one message with what becomes of the file (a file its writer has
    // deleted or saved anew since it was read is a new drop: nothing failed for it).
    viewer::StatusSink plot_sink(const std::string& source);
    // The status line ("Status :-" and its box) is on screen whenever it says something, and
    // always in the plot-only mode.
    void follow_status();
    // A queue the folder watch runs on its own plots nothing that a restart could not know of: while
    // a record it relies on cannot be written, said on the status line, and true; the watch starts
    // the queue once it can.
    bool waiting_for_records();
    // With the folder watch on, a queued file no longer in the folder is passed over as the watch
    // passes over it: said on the status line, without a box. True then.
    bool gone_from_watched_folder(const std::string& name);
    // With the folder watch on, the file of an entry saved anew since the watch queued it (its
    // writer is at work again) is not plotted now: said on the status line, and true; the entry
    // leaves the queue and the watch queues the file again once it has settled. An entry held for
    // the operator goes as the operator says.
    bool saved_since_queued(const std::string& entry);

    // Public values of the queue window.
    std::string current_file;         // the file of the entry being loaded or plotted: its name alone
    std::string Pl;                   // the entry open_file loads
    std::string fname;                // full path of the file open_file reads
    int32_t number_files = 0;         // entries counted when the queue was last shown
    int32_t x_merge = 0, y_merge = 0; // merge offsets, plotter units
    int32_t x_merge_last = 0, y_merge_last = 0;  // longest and widest marker of the merge row
    uint8_t merge_set = 0;
    uint8_t plot_all_in = 0;
    uint8_t plot_direct = 0;
    uint8_t using_vizor = 0;
    uint8_t que_next = 0;
    int16_t ln = 0;                   // the next entry that the direct sending sends
    int32_t run_at = 0;               // the next entry the Vizor window's run over the queue takes
    int16_t le = 0;                   // the entry being edited
    std::string paste_file;           // the entry kept by Cut, Copy and "Copy #"
    int32_t paste_position = 0;       // where "Copy #" puts its copies
    std::string save_plotter_log;     // folder of the plotting log
    std::string notepad_directory;    // folder of Notepad
    uint8_t no_progress_window = 0;   // the queue asked the sender for no progress window
    int16_t new_file = 0, old_file = 0;  // the newest and oldest file found in the last-plotted folder
    uint8_t timer_done = 0;           // 1 after every tick of the folder watch
    std::string last_access_text;     // what ShowFileInfo read

    // The drop folder of the auto-detect mode.
    static constexpr const char* kDropFolder = "C:\\marlo_plot_files";
    // Above this many files the date order asks first.
    static constexpr int kDateOrderAsksAbove = 500;
    // How long a dropped file must stay as it is before the watch takes it as written.
    static constexpr int64_t kQuietMs = 10000;
    // The messages one box names; it says how many more there are.
    static constexpr size_t kMessagesNamed = 10;

private:
    void send_queue_directly();
    void arrange_merged_queue();
    bool refused_directly(const std::string& path);
    bool paused_before_sending();
    bool changed_since_taken();
    void direct_plot_ended(bool whole);
    bool queued_again_directly(const std::string& name) const;
    bool settled(const std::string& key, const viewer::FileStamp& stamp, int64_t now_ms);
    bool plotting(const std::string& key) const;
    void drop_vanished_entries(const std::unordered_set<std::string>& listed_names);
    std::string listed_key(const std::string& prefix, const std::string& name) const;
    void pass_over_other_entries(const std::string& prefix, int64_t now, std::set<std::string>& listed,
                                 std::vector<std::pair<std::string, std::string>>& refusals);
    void say_held_open(const std::vector<std::string>& names);
    void say_paused(const std::vector<std::string>& names);
    // A file named as one the watch will not plot, as it was then: not named again, also after a
    // restart, while it stays so.
    void note_refused(const std::string& path, const viewer::FileStamp& stamp);
    void forget_notes_of_gone_files();
    void keep_dropped_files();
    void kept_after_plot(const std::string& source, const viewer::FileStamp& read, bool held_open);
    static std::string with_failure(const std::string& text,
                                    const std::map<std::string, std::string>::node_type& failed);
    void start_watched_queue();
    void show_messages();
    std::string path_of(const std::string& entry) const;
    void start_showing();
    void prepare_for_showing();
    void copy_queue_to_viewer();
    void show_queue();
    void place_merged_files();

    void wire_handlers();
    void set_captions_from_language();
    void show_options();
    void set_folders();
    void set_file_pattern();
    void leave_window();
    // While a plot goes out (the plot-only sending, which walks this window's queue, or a run the
    // watch started) the window stays, minimized, and so does the watch: said, and true.
    bool kept_while_sending();
    bool refuse_folder_change();
    bool refuse_while_busy() const;
    bool tick_refused(platform::CheckBox& box);
    std::string folder_on_drive(const std::string& drive) const;
    void append_entry(const std::string& name);
    bool copy_back(const std::string& name);
    void show_alpha_order();
    void refill_viewer_queue();
    bool remove_plot_folder_files();
    void clear_progress();
    static void show_all(std::initializer_list<platform::Control*> controls, bool visible);
    static void tick_excluding(const platform::CheckBox& box, uint8_t& value, platform::CheckBox& other,
                               uint8_t& other_value);

    uint8_t form_loaded_ = 0;     // 1 once Form_Load has finished
    uint8_t loading_options_ = 0; // 1 while Form_Load sets the option boxes
    int16_t popup_action_ = 0;    // 0 none, 1 Cut, 2 Copy, 3 "Copy #", 4 "Paste After", 5 pause
    bool reverting_ = false;      // a refused folder or drive change is being put back
    bool start_waiting_ = false;  // the folder watch found files while a plot was busy
    std::map<char, std::string> folder_of_drive_;  // the folder last shown on each drive
    viewer::StartedPlot direct_;  // the plot-only mode's file going out
    int direct_started_ = 0;      // files the plot-only mode has started in this sending
    std::string kept_note_;       // why a file of this sending waits in the queue after all
    std::pair<std::string, viewer::FileStamp> last_read_;  // what open_file read last
    platform::files::FileId last_read_id_;
    std::map<std::string, viewer::FileStamp> not_again_;   // files the watch leaves alone, by key
    viewer::StampedFiles kept_in_folder_;  // of those, the ones left alone over a restart
    std::vector<std::string> unshown_;  // messages told and not yet shown in a box
    std::map<std::string, std::string> plot_failures_;  // by watch key: what failed for a plotted file
    void keep_held_entries();
    // The entries held for the operator, by file: each as the queue holds it, with its note.
    std::map<std::string, viewer::HeldEntry> held_;
    std::vector<viewer::HeldEntry> held_kept_;  // as the held list on disk was last written
    std::string held_shown_;      // the notes the status line shows after its message
    std::string held_open_note_;  // the files the watch waits for while others write them
    std::string status_about_;    // the file the status line's message names
    bool status_until_run_ = false;  // the message names entries gone: it stays until the next run
    bool starting_by_watch_ = false;  // the folder watch is starting the queue
    bool direct_passes_held_ = false;  // the plot-only sending passes over held entries
    size_t refusals_told_ = 0;
    // Files of the watched folder as a tick last found them, and since when they are so: a file is
    // queued only once it has stopped changing.
    struct Settling {
        viewer::FileStamp stamp;
        int64_t since_ms = 0;
    };
    std::map<std::string, Settling> settling_;
};
