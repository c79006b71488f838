// What the plot run of the Vizor window and the queue window's sending share: whether a run is in
// progress, and what is known of a queued file whose plot has started.
#pragma once
#include <string>

#include "platform/files.h"
#include "viewer/run_parsing.h"

namespace viewer {

// The refusal of a start while a plot is busy.
inline const char* const kPleaseWait = "Please wait until current plot has been sent";

// True while a plot stream goes out or a run is between its files (waiting for the plotter or at a
// pause): nothing may start another run then.
bool plot_run_busy();
// Tells the operator and returns true when nothing may start now: no plotter port is set, or a run
// is busy.
bool start_refused();

// A queued file whose plot has started, until the end of its stream says whether it went out whole.
struct StartedPlot {
    enum End { kSending, kWhole, kShort };
    bool active = false;
    std::string entry;       // the queue entry, as queued
    std::string source;      // the file's path
    FileStamp read;          // the file as it was read for the plot
    platform::files::FileId id;  // which file was taken, where it is checked against it (plot-only)
    bool copied = false;     // its copy is in the last-plotted folder
    bool saved_anew = false; // changed since it was read: a new save, which stays in its folder
    bool taken_off = false;  // its entry has left the queue
    bool bookkept = false;   // logged, copied and taken off: the end may settle it
    End ended = kSending;    // an end that came before the bookkeeping (the output file)
};

// The file a plot took is still there as it was taken: the same file, of the same size and time.
bool still_as_taken(const StartedPlot& plot);
// A source written to since it was read for its plot (what went out may not be all of it) is kept:
// the note that says so.
std::string changed_while_plotted(const std::string& source);
// A source saved again after the version plotted had been read whole: the new save is a new drop.
std::string saved_again(const std::string& source);
// The note of a file whose plot did not go out whole: it is held in the queue for the operator.
std::string not_plotted_whole(const std::string& name);
// What the plotting log says of a plot that has just ended short: the file, and how far it went.
std::string ended_short(const std::string& name);

}  // namespace viewer
