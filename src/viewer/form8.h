// The queue window: the files waiting to be plotted, and how they reach the Vizor window: one
// file at a time, or every queued file side by side when merge/nest is on. Its set-up, folder
// watch, pickers and list editing come with the rest of the queue window.
#pragma once
#include <cstdint>
#include <string>

#include "platform/controls.h"

class Form8 : public platform::Form {
public:
    platform::Label Label1{this, "Label1", "Plot Queue"};
    platform::Label Label7{this, "Label7", "Status :-"};
    platform::TextBox Text1{this, "Text1"};
    platform::TextBox Text2{this, "Text2"};         // the file being sent
    platform::DirListBox Dir1{this, "Dir1"};         // the plot folder
    platform::FileListBox File1{this, "File1"};     // the plot folder's files
    platform::ListBox List1{this, "List1"};         // the queue
    platform::ProgressBar ProgressBar1{this, "ProgressBar1"};
    platform::FileListBox File2{this, "File2"};     // the last-plotted folder's files
    platform::FileListBox File3{this, "File3"};     // hidden: the drop folder, read by "Abort All"
    platform::CommandButton Command2{this, "Command2", "Show File's"};
    platform::CommandButton Command3{this, "Command3", "Plot all in Queue"};
    platform::CommandButton Command1{this, "Command1", "Abort All"};
    platform::CommandButton Command18{this, "Command18", "Minimize"};
    platform::CommandButton Command6{this, "Command6", "Exit"};
    platform::Frame Frame1{this, "Frame1", "Last Accessed (Date/Time)"};
    platform::Timer Timer1{this, "Timer1", 1000, false};  // the folder watch

    Form8();

    void Form_Load() override;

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
    void Command6_Click();
    void Dir1_Change();
    void File1_Click();

    // ---- Sending the queue -----------------------------------------------------------------------
    // Sends queue entry ln as it stands (the plot-only mode); the end of each send calls it again.
    void next_one();
    // "Plot all in Queue": the Vizor window's plot run over the whole queue, the viewer hidden.
    void Command3_Click();
    // "Abort All": stops whatever is being sent or waited for and tells the plotter to abort.
    void Command1_Click();
    // The "Paused" dialog's way to "Abort All".
    void form70_abort();
    // "Minimize": the queue window runs minimized, the main window hidden.
    void Command18_Click();
    // Prunes the last-plotted folder to its 19 most recently used files.
    void remove_last_file();
    // Shows the last-plotted folder as it stands now.
    void show_last_plotted();
    // One tick of the folder watch: every file of the folder not yet queued is added, and the queue
    // is started while the window is minimized (once no plot is busy).
    void Timer1_Timer();

    // Public values of the queue window.
    std::string current_file;         // the entry being loaded or plotted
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
    std::string paste_file;
    int32_t paste_position = 0;
    std::string save_plotter_log;     // folder of the plotting log
    std::string notepad_directory;    // folder of Notepad
    uint8_t no_progress_window = 0;   // the queue asked the sender for no progress window
    int16_t new_file = 0, old_file = 0;  // the newest and oldest file found in the last-plotted folder
    uint8_t timer_done = 0;           // 1 after every tick of the folder watch

    // Keeps the queue as the recall string of the settings.
    void queue_to_string();

private:
    void send_queue_directly();
    void keep_dropped_files();
    void start_watched_queue();
    std::string path_of(const std::string& entry) const;
    void prepare_for_showing();
    void copy_queue_to_viewer();
    void show_queue();
    void place_merged_files();

    bool start_waiting_ = false;  // the folder watch found files while a plot was busy
};
