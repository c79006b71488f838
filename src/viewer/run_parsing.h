// What the plot run reads that comes from outside: the plotter's answers to the status query, and
// the plotting log as it stands on disk (it may have been edited or grown by hand), the list of the
// copies the program put into the last-plotted folder, the list of the entries it holds for the
// operator, and the record of the plot in flight.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// Takes the bytes the plotter sent since the last look. Its answers to ESC ".O;" are numbers closed
// by CR; XON and XOFF may come between them and tell how its buffer stands (xoff_held follows the
// last of them). True when the last whole answer is 8, idle; what follows it waits in pending for
// the next look.
bool answered_idle(std::string& pending, uint8_t& xoff_held);

// The log with at most its last `kept` lines, each ended by CR LF; lines of any length.
std::string last_lines(std::string_view log, size_t kept);
// The number of lines of the log.
size_t line_count(std::string_view log);

// A file's size and modification time; size -1 when the file cannot be found.
struct FileStamp {
    int64_t size = -1;
    int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

// The list of copies, one a line: size TAB time TAB name. A line that does not read so is passed
// over: the list only decides what the prune may take, and an unlisted copy is never taken.
std::map<std::string, FileStamp> parse_copies_list(std::string_view text);
std::string copies_list_line(const std::string& name, const FileStamp& stamp);

// The queue entries held for the operator and their notes, one a line: entry TAB note, each with
// its "%", TAB, CR and LF written "%25", "%09", "%0D", "%0A", so that any text stands on one line.
// A line that does not read so, or holds no entry, is passed over.
struct HeldEntry {
    std::string entry;
    std::string note;
    bool operator==(const HeldEntry&) const = default;
};
std::vector<HeldEntry> parse_held_list(std::string_view text);
std::string held_list_line(const HeldEntry& held);

// A plot on its way to the plotter, as the program keeps it on disk until its end is settled, one a
// line: state TAB port TAB bytes sent TAB bytes of the stream TAB file size TAB file time TAB entry
// TAB file, the entry and the file written as in the held list. A line that does not read so is
// passed over.
struct JobRecord {
    // Going out; gone out whole; cut off by a stop of the program, its entry held since, the
    // plotter still to be cleared.
    enum class State { kSending, kWhole, kHeld };
    State state = State::kSending;
    int port = 0;
    int64_t sent = 0;
    int64_t size = 0;
    FileStamp read;      // the queued file as it was read for the plot
    std::string entry;   // its queue entry; empty for a plot of no queued file
    std::string source;  // the queued file's path
    bool operator==(const JobRecord&) const = default;
};
std::vector<JobRecord> parse_job_records(std::string_view text);
std::string job_record_line(const JobRecord& job);

}  // namespace viewer
