// How a queue entry names its file. An entry is a file name behind at most one mark of the
// program's own: "<P>" (pause before it, and nothing starts it without the operator) or "<C>"
// (already plotted). A name that would read as a mark, or as a quoted name, is queued between
// double quotes, which no Windows file name holds: marks are added by the program only.
#pragma once
#include <string>

namespace viewer {

inline const char* const kPauseMark = "<P>";
bool has_pause(const std::string& entry);
// The entry of a file, unmarked.
std::string entry_for(const std::string& name);
// The entry with the pause mark, whether it had one or not.
std::string paused(const std::string& entry);
// The file an entry names: its mark and its quotes taken off.
std::string file_of_entry(const std::string& entry);
// With the folder watch on, a name of the queue folder names only the file of exactly that name: the
// watch knows its files by their names as listed. Otherwise a name names its file as a Windows name
// does, whatever its letter case, where the folder holds no file of the name as it is spelled.
bool names_exactly();
// Two names of one file of the folder: the same name, or, unless names_exactly, names in other
// letters where the folder holds no file of the one name as it is spelled. Two files whose names
// differ only in letter case are two files.
bool same_file(const std::string& folder, const std::string& a, const std::string& b);
// A name the program cannot address as a file of its folder: a "\" in it would read as a folder.
bool addressable(const std::string& name);
std::string unaddressable_message(const std::string& folder, const std::string& name);

}  // namespace viewer
