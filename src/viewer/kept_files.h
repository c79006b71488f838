// The files the folder watch leaves alone in its folder once they have been plotted: a file plotted
// whole that stays there (its copy or its delete failed, or a program still writes it) and an
// older version that a new save pushed aside. They are listed on disk with their size and time, so
// that a restart of the program leaves them alone too, until they change.
#pragma once
#include <string>

#include "viewer/last_plotted.h"

namespace viewer {

// How the folder watch knows a file: its folder in any letter case, its name exactly as it is spelled
// (two files whose names differ only in letter case are two files).
std::string watch_key(const std::string& path);
// How it knows a folder: the start of the keys of its files.
std::string watch_folder_key(const std::string& folder);
// The kept files still there as they were kept, by watch key.
StampedFiles read_kept_files();
void write_kept_files(const StampedFiles& kept);
// The entries held for the operator when the program last wrote them; none when the list cannot be
// read, or is larger than any list the program writes.
std::vector<HeldEntry> read_held_entries();
void write_held_entries(const std::vector<HeldEntry>& held);
// What the operator is told of a file plotted whole that stays in the watched folder.
std::string kept_after_plot_message(const std::string& path);

}  // namespace viewer
