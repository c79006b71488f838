// The last-plotted folder: a copy of every plotted file, the list of the copies the program made
// there (the folder is also where the operator saves scans), and the deletion of a source once its
// copy is safe.
#pragma once
#include <set>
#include <string>

#include "viewer/run_parsing.h"
#include "viewer/said_once.h"

namespace viewer {

// ---- A file's state on disk -----------------------------------------------------------------------------
FileStamp stamp_of(const std::string& path);
// The file of that name in the folder, its name taken as it stands ("\" included).
FileStamp stamp_in(const std::string& folder, const std::string& name);

// Where the last-plotted folder keeps its copy of a plotted file.
std::string last_plotted_path(const std::string& name);
// Copies a file that is plotted into the last-plotted folder, an older copy replaced, and marks the
// copy as used now (the folder keeps the files used last). A copy that cannot be made is reported
// and the plot goes on; false then.
bool copy_to_last_plotted(const std::string& source, const std::string& name, const StatusSink& status);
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
bool delete_plotted_source(const std::string& path, const StatusSink& status);

}  // namespace viewer
