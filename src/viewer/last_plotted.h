// The last-plotted folder: a copy of every plotted file, the list of the copies the program made
// there (the folder is also where the operator saves scans), and the one road by which a file
// leaves its folder: only as it was seen, never from under a writer, never over a new save.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>

#include "viewer/run_parsing.h"
#include "viewer/said_once.h"

namespace viewer {

// ---- A file's state on disk -----------------------------------------------------------------------------
FileStamp stamp_of(const std::string& path);
// The file of that name in the folder, its name taken as it stands ("\" included).
FileStamp stamp_in(const std::string& folder, const std::string& name);
// The file of the path's own name: never one whose name differs from it only in letter case.
FileStamp own_stamp_of(const std::string& path);

// A list on disk of files, each with its size and time as the program left it, one a line: size TAB
// time TAB name. Only the files still there as listed are read back and written again: a file
// changed or gone since drops out; a list larger than any the program writes is read as none.
// path_of gives a listed name's file.
using StampedFiles = std::map<std::string, FileStamp>;
using PathOf = std::function<std::string(const std::string& name)>;
// For a list whose names are the files' own paths.
inline std::string listed_path(const std::string& path) { return path; }
StampedFiles read_stamped_list(const std::string& list, const PathOf& path_of);
// restart_relies: a restart must find the list as last written (else a power cut may leave it a
// change behind, never half-written).
void write_stamped_list(const std::string& list, const StampedFiles& listed, const PathOf& path_of,
                        bool restart_relies);

// Where the last-plotted folder keeps its copy of a plotted file.
std::string last_plotted_path(const std::string& name);
// Copies a file that is plotted into the last-plotted folder under its own name, an older copy of
// that name replaced (never the copy of a file whose name differs only in letter case: each keeps
// its own), and marks the copy as used now (the folder keeps the files used last). A copy that
// cannot be made is reported and the plot goes on; false then.
bool copy_to_last_plotted(const std::string& source, const std::string& name, const StatusSink& status);
// The copy alone, failures thrown (platform::RuntimeError). The program keeps a list of the copies
// it made: the folder is also where the operator saves scans.
void copy_into_last_plotted(const std::string& source, const std::string& name);
// A copy that may not be of the file as it was plotted goes: nothing stands there as plotted that
// was not. Nothing is said when it cannot go.
void drop_copy(const std::string& name);
// The files of the last-plotted folder that the program copied there and nobody has saved over
// since.
std::set<std::string> plotted_copies();
// A source may be deleted after plotting only once its copy is safe in the last-plotted folder
// under its own name, and never when it is that copy itself.
bool may_delete_source(const std::string& source, const std::string& name, bool copied);

// How a file left its folder (deleted, moved into the last-plotted folder, or set aside to be
// deleted once it has stayed as it is for the quiet time), or why it stays there.
enum class SourceFate { kDeleted, kChanged, kKept };
struct TakenOut {
    SourceFate fate = SourceFate::kKept;
    bool held_open = false;     // kept: a program still holds it open for writing
    std::string older_kept_as;  // a new save took its name meanwhile: where it went instead
    std::string not_put_back;   // why it could not be put back: it stays set aside
};
// Takes a file out of its folder only as it was seen. It is first renamed out of the way, so that a
// save landing meanwhile makes a new file that stays; then checked against `seen` and against
// writers that still hold it open; then, with keep_copy, copied into the last-plotted folder; and
// only then deleted. Where the program cannot tell whether a writer still holds it open, it is moved
// into the last-plotted folder instead (what the writer adds lands in the kept copy), or, on another
// file system, deleted only once it has stayed as it is for the quiet time (set_aside_files). Anything
// amiss puts it back under its own name, never over a new save. A failure is said once on `status`
// (nothing is said without one).
TakenOut take_out_of_folder(const std::string& path, const FileStamp& seen, bool keep_copy, const StatusSink& status);
// What the operator is told of a file kept because a program still writes it, and of an older
// version kept under a name of its own because a new save took its name.
std::string held_open_message(const std::string& path);
std::string older_kept_message(const std::string& path, const std::string& kept_as);

}  // namespace viewer
