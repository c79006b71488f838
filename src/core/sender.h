// The plot stream sender: sends one prepared plot file to the plotter a block per tick of the main
// window's Timer1, holding while the plotter signals XOFF, shows the progress, and at the end of
// the file ends the plot and starts whatever comes next. Port number 99 copies the file to the
// output file instead.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Run values of sending (module-level; the plot run, the queue and the main window set them too).
struct Sender {
    double bytes_sent = 0;          // characters read from the plot file so far
    double sent_at_end = 0;         // characters of the plot that ended last handed to the port
    double file_size = 0;           // the plot file's size in bytes
    uint8_t plot_busy = 0;          // 1 while a plot is being sent (the plot run sets it)
    uint32_t plots_ended = 0;       // plots ended on a port: the plotter may still be drawing the last
    uint8_t abort_all = 0;          // 255 after an abort
    uint8_t queue_all_sent = 0;     // 255 when the last queue file has been sent or the plot was aborted
    uint8_t queue_run = 0;          // 255 while the viewer sends all queue files
    uint8_t queue_send_mode = 0;    // 255 while the queue window sends its files one after the other
    uint8_t test_sequence_run = 0;  // 255 while the main window's test plots run
    // 1 when the next plot written to the output file (port number 99) follows an earlier file of
    // the same run there, instead of replacing it. Writing it clears the mark.
    uint8_t output_appends = 0;
    // Why the plot that ended last stopped short for its file (cut while it went out, or a read that
    // failed); empty when it did not. What the queue says of its entry.
    std::string short_for_file;
};

Sender& sender();

// What the end of a plot hands on to the windows that run sequences. Each window fills its own
// entries when it loads; an entry left empty does nothing.
struct SendHooks {
    std::function<void()> next_one;      // queue window: sends its next file as it stands
    std::function<void()> test_plots;    // main window: sends the next test plot
    std::function<void()> next_convert;  // viewer: loads and plots the next entry of its run
    std::function<void()> display_plot;  // viewer: redraws its drawing
    // Queue window: the plot of a queued file has ended, sent whole or not (an abort, a port that
    // failed, an output file that could not be written). Called before the next plot starts.
    std::function<void(bool sent_whole)> plot_ended;
    // A plot on a port: before its first byte goes out, before each piece of it is handed to the
    // port (bytes_sent counts the piece already), and once its last byte has gone to the line
    // (before anything else of its end).
    std::function<void()> plot_starting;
    std::function<void()> plot_going_out;
    std::function<void()> plot_sent_whole;
    // Queue window: whether the file just opened for a plot is the file as the queue took it; one
    // changed since is not sent (plot_file returns false, nothing said).
    std::function<bool()> opened_as_taken;
};

SendHooks& send_hooks();

// The output copy of port number 99.
inline const char* const kOutputFolder = "c:\\marlo_system_output_files";
inline const char* const kOutputFile = "c:\\marlo_system_output_files\\marlo_hpgl.plt";

// Starts sending the file (a Windows-style path); returns at once, the ticks do the rest. False when
// nothing was sent: the send was refused, or the file or the port failed.
bool plot_file(const std::string& path);
void start_send_timer();
void stop_send_timer();
// One tick of the main window's Timer1.
void send_next_chunk();
// Ends the current plot: the after-plot moves or the abort, and whatever comes next.
void end_plot();
// "Abort Plot" and "Abort All": the command in flight is finished from the file, the plotter told
// to abort ("!Z;PU0,0;PU0,0;", ESC ".K" once), and the plot and its run ended.
void abort_plot();
