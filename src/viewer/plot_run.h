// What the plot run of the Vizor window and the queue window's sending share: whether a run is in
// progress, the queue entry's file name, and the bookkeeping of a plotted file (its copy in the
// last-plotted folder, its deletion after plotting).
#pragma once
#include <string>

namespace viewer {

// The refusal of a start while a plot is busy.
inline const char* const kPleaseWait = "Please wait until current plot has been sent";

// True while a plot stream goes out or a run is between its files (waiting for the plotter or at a
// pause): nothing may start another run then.
bool plot_run_busy();
// Tells the operator and returns true when nothing may start now: no plotter port is set, or a run
// is busy.
bool start_refused();

// The file name of a queue entry: the entry without its pause mark "<P>".
std::string without_pause(const std::string& entry);
bool has_pause(const std::string& entry);
// The file a queue entry names: the entry without its pause mark "<P>" or its plotted mark "<C>".
std::string file_of_entry(const std::string& entry);
// Two names of one file: Windows names match whatever their letter case.
bool same_file(const std::string& a, const std::string& b);

// Where the last-plotted folder keeps its copy of a plotted file.
std::string last_plotted_path(const std::string& name);
// Copies a file that has started plotting into the last-plotted folder, an older copy replaced,
// and marks the copy as used now (the folder keeps the files used last). A copy that cannot be
// made is reported and the plot goes on; false then.
bool copy_to_last_plotted(const std::string& source, const std::string& name);
// A source may be deleted after plotting only once its copy is safe in the last-plotted folder,
// and never when it is that copy itself.
bool may_delete_source(const std::string& source, const std::string& name, bool copied);
// Deletes the source of a plotted file ("Auto delete"); a file that cannot be deleted is reported
// and stays.
void delete_plotted_source(const std::string& path);

}  // namespace viewer
