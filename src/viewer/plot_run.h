// What the plot run of the Vizor window and the queue window's sending share: whether a run is in
// progress, how a queue entry names its file, and the bookkeeping of a plotted file (its copy in the
// last-plotted folder, its deletion once it has gone out whole).
#pragma once
#include <cstdint>
#include <set>
#include <string>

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

// ---- Queue entries ------------------------------------------------------------------------------------
// An entry is a file name behind at most one mark of the program's own: "<P>" (pause before it,
// and nothing starts it without the operator) or "<C>" (already plotted). A name that would read as
// a mark, or as a quoted name, is queued between double quotes, which no Windows file name holds:
// marks are added by the program only.
inline const char* const kPauseMark = "<P>";
bool has_pause(const std::string& entry);
// The entry of a file, unmarked.
std::string entry_for(const std::string& name);
// The entry with the pause mark, whether it had one or not.
std::string paused(const std::string& entry);
// The file an entry names: its mark and its quotes taken off.
std::string file_of_entry(const std::string& entry);
// Two names of one file: Windows names match whatever their letter case.
bool same_file(const std::string& a, const std::string& b);
// A name the program cannot address as a file of its folder: a "\" in it would read as a folder.
bool addressable(const std::string& name);
std::string unaddressable_message(const std::string& folder, const std::string& name);

// ---- A file's state on disk -----------------------------------------------------------------------------
FileStamp stamp_of(const std::string& path);
// The file of that name in the folder, its name taken as it stands ("\" included).
FileStamp stamp_in(const std::string& folder, const std::string& name);

// ---- Failures said once ---------------------------------------------------------------------------------
// The same failure (of one kind, in one folder, for one reason) is said in a message box the first
// time and only on the queue window's status line after that, until the same work succeeds again:
// a queue running on its own must not stop on a box for every file.
void say_once(const std::string& kind, const std::string& text);
void succeeded(const std::string& kind);

// ---- After plotting -------------------------------------------------------------------------------------
// Where the last-plotted folder keeps its copy of a plotted file.
std::string last_plotted_path(const std::string& name);
// Copies a file that is plotted into the last-plotted folder, an older copy replaced, and marks the
// copy as used now (the folder keeps the files used last). A copy that cannot be made is reported
// and the plot goes on; false then.
bool copy_to_last_plotted(const std::string& source, const std::string& name);
// The copy alone, failures thrown (platform::RuntimeError). The program keeps a list of the copies
// it made: the folder is also where the operator saves scans.
void copy_into_last_plotted(const std::string& source, const std::string& name);
// The files of the last-plotted folder that the program copied there and nobody has saved over
// since.
std::set<std::string> plotted_copies();
// A source may be deleted after plotting only once its copy is safe in the last-plotted folder,
// and never when it is that copy itself.
bool may_delete_source(const std::string& source, const std::string& name, bool copied);
// Deletes the source of a plotted file ("Auto delete"); a file that cannot be deleted is reported
// and stays. False then.
bool delete_plotted_source(const std::string& path);

// A queued file whose plot has started, until the end of its stream says whether it went out whole.
struct StartedPlot {
    enum End { kSending, kWhole, kShort };
    bool active = false;
    std::string entry;       // the queue entry, as queued
    std::string source;      // the file's path
    FileStamp read;          // the file as it was read for the plot
    bool copied = false;     // its copy is in the last-plotted folder
    bool taken_off = false;  // its entry has left the queue
    bool bookkept = false;   // logged, copied and taken off: the end may settle it
    End ended = kSending;    // an end that came before the bookkeeping (the output file)
};

// A source written to since it was read for its plot (what went out may not be all of it) is kept:
// the note that says so, empty when the source is as it was read.
std::string changed_while_plotted(const StartedPlot& p);

}  // namespace viewer
