/*
 * Holds, by record path, each record whose last write failed, with the reason and a closure that
 * writes it again. A later success drops the entry, and all_written runs every closure and reports
 * whether the map has emptied. Each failure is announced once through say_once to the `told` sink,
 * and waiting_note lists every path still held.
 */
#include "viewer/unwritten_records.h"

#include <vector>

#include "platform/runtime.h"

namespace viewer {

namespace {
std::string kind_of(const std::string& path) { return "write " + path; }
}  // namespace

void UnwrittenRecords::written(const std::string& path) {
    // Only a path held as unwritten reaches succeeded, under the same kind string its failure was
    // said under, so an ordinary successful write says nothing.
    if (unwritten_.erase(path) > 0) succeeded(kind_of(path));
}

void UnwrittenRecords::not_written(const std::string& path, const std::string& why, std::function<void()> write_again) {
    // A repeated failure of the same path replaces its earlier reason and closure, so the map
    // holds at most one entry per path.
    unwritten_[path] = {why, std::move(write_again)};
    say_once(kind_of(path) + ": " + why,
             "The record " + path + " cannot be written: " + why +
                 ". A plot cut off by a stop of the program would not be known after a restart: the folder watch "
                 "plots nothing by itself until the record can be written again",
             told);
}

// Each writes itself anew, and says again whether it could.
bool UnwrittenRecords::all_written() {
    // The closures are copied out first because each reports back through written or not_written,
    // which erase or overwrite entries of unwritten_ while a loop over the map would still be
    // walking it.
    std::vector<std::function<void()>> again;
    for (const auto& [path, u] : unwritten_) again.push_back(u.write_again);
    for (const auto& write : again) write();
    return unwritten_.empty();
}

std::string UnwrittenRecords::waiting_note() const {
    if (unwritten_.empty()) return "";
    std::string names;
    for (const auto& [path, u] : unwritten_) names += (names.empty() ? "" : ", ") + path;
    // The map is ordered by path, so the reason shown is that of the first path in that order:
    // with "a.lst" and "b.lst" waiting, the note reads "Waiting to plot: a.lst, b.lst cannot be
    // written (" followed by the reason of a.lst.
    return "Waiting to plot: " + names + " cannot be written (" + unwritten_.begin()->second.why + ")";
}

UnwrittenRecords& unwritten_records() { return platform::instance<UnwrittenRecords>(); }

}  // namespace viewer
