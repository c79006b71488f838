// The records on disk that a restart of the program relies on (the plot in flight, the entries held
// for the operator, the files kept in the watched folder and those waiting set aside before their
// delete), as far as they could not be written when last tried (a full or read-only disk). The
// operator hears of each once; the folder watch plots nothing unattended while one cannot be
// written, since a restart after a stop would not know what that plot left.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "viewer/said_once.h"

namespace viewer {

class UnwrittenRecords {
public:
    void written(const std::string& path);
    // `write_again` writes the record again as it should stand now.
    void not_written(const std::string& path, const std::string& why, std::function<void()> write_again);
    // Each record not written is tried again; true when every one stands written now.
    bool all_written();
    // What the status line says while the folder watch waits for them; "" when none waits.
    std::string waiting_note() const;
    // Where the first failure of each record is told (the queue window); without it, a box at once.
    StatusSink told;

private:
    struct Unwritten {
        std::string why;
        std::function<void()> write_again;
    };
    std::map<std::string, Unwritten> unwritten_;
};

UnwrittenRecords& unwritten_records();

}  // namespace viewer
