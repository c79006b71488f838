/*
 * Reads and writes the text the plot run gets from outside the program. The plotter's status bytes
 * are cut into CR-closed answers, and the plotting log into CR LF lines. Three lists are each
 * written one line at a time by a *_line function and read back whole by the matching parse_*
 * function: the copies list, the held list and the job records. The held list and the job records
 * escape their free text, so that a tab or line break inside a value cannot split a line. Every
 * parser passes over a line it cannot read rather than failing.
 */
#include "viewer/run_parsing.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/convert.h"

namespace viewer {

namespace {

constexpr char kXon = 17;
constexpr char kXoff = 19;

// Splits only at CR LF, so a lone LF stays inside its line. A closing CR LF starts no empty line:
// "a\r\nb" and "a\r\nb\r\n" both give two lines, and an empty log gives none.
std::vector<std::string_view> lines_of(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

// Control bytes are read in order, so the last XON or XOFF sets xoff_held, and all of them are
// then removed before answers are looked for.
bool answered_idle(std::string& pending, uint8_t& xoff_held) {
    for (char c : pending)
        if (c == kXon || c == kXoff) xoff_held = c == kXoff ? 1 : 0;
    std::erase_if(pending, [](char c) { return c == kXon || c == kXoff; });
    // Only the answer just before the last CR counts; earlier answers are dropped. For "0\r8\r1":
    // end 3, before 1, answer "8", and "1" is left in pending.
    const size_t end = pending.rfind('\r');
    if (end == std::string::npos) return false;
    // With the only CR at index 0, end - 1 would wrap to npos and find that same CR again, making
    // begin greater than end.
    const size_t before = end == 0 ? std::string::npos : pending.rfind('\r', end - 1);
    const size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::string answer = pending.substr(begin, end - begin);
    pending.erase(0, end + 1);
    return platform::is_plain_number(answer) && platform::Val(answer) == 8;
}

size_t line_count(std::string_view log) { return lines_of(log).size(); }

std::string last_lines(std::string_view log, size_t kept) {
    const auto lines = lines_of(log);
    std::string out;
    // Starts at lines.size() - kept when there are more lines than that: 5 lines with kept 3 start
    // at index 2. A kept of 0 gives an empty string.
    for (size_t i = lines.size() > kept ? lines.size() - kept : 0; i < lines.size(); ++i) (out += lines[i]) += "\r\n";
    return out;
}

namespace {

// Each line of a list the program wrote, without its CR LF (or LF).
template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
    // A closing LF yields no empty line, but an empty line between two LFs still reaches fn.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        fn(line);
    }
}

}  // namespace

std::map<std::string, FileStamp> parse_copies_list(std::string_view text) {
    std::map<std::string, FileStamp> copies;
    for_each_line(text, [&](std::string_view line) {
        const size_t tab1 = line.find('\t');
        // With no first tab, tab2 stays npos and the line is passed over. The name is everything
        // after the second tab, so it may itself hold tabs. A later line with the same name
        // replaces the earlier one.
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) return;
        FileStamp st;
        const char* first = line.data();
        if (std::from_chars(first, first + tab1, st.size).ec != std::errc() ||
            std::from_chars(first + tab1 + 1, first + tab2, st.modified_ns).ec != std::errc())
            return;
        copies[std::string(line.substr(tab2 + 1))] = st;
    });
    return copies;
}

std::string copies_list_line(const std::string& name, const FileStamp& stamp) {
    return std::to_string(stamp.size) + '\t' + std::to_string(stamp.modified_ns) + '\t' + name + "\r\n";
}

namespace {

// The characters that would break a line of the held list, and how they are written there.
constexpr std::pair<char, std::string_view> kEscaped[] = {{'%', "%25"}, {'\t', "%09"}, {'\r', "%0D"}, {'\n', "%0A"}};

// '%' is escaped too, so the decoder can tell a written "%09" from an escaped tab: "50%\tx"
// becomes "50%25%09x".
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto* e = std::find_if(std::begin(kEscaped), std::end(kEscaped), [c](const auto& k) { return k.first == c; });
        if (e == std::end(kEscaped))
            out += c;
        else
            out += e->second;
    }
    return out;
}

// False when the text holds a "%" that is none of the escapes.
bool unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Near the end, substr gives fewer than three bytes and matches no escape, so a trailing
        // "%2" makes the line unreadable.
        const auto* e = std::find_if(std::begin(kEscaped), std::end(kEscaped),
                                     [&](const auto& k) { return text.substr(i, 3) == k.second; });
        if (e == std::end(kEscaped)) return false;
        out += e->first;
        // Together with the loop's ++i, this skips the two code characters.
        i += 2;
    }
    return true;
}

}  // namespace

std::vector<HeldEntry> parse_held_list(std::string_view text) {
    std::vector<HeldEntry> held;
    for_each_line(text, [&](std::string_view line) {
        const size_t tab = line.find('\t');
        // Escaped text never holds a raw tab, so a line with a second tab was not written by
        // held_list_line.
        if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) return;
        HeldEntry h;
        if (!unescaped(line.substr(0, tab), h.entry) || !unescaped(line.substr(tab + 1), h.note) || h.entry.empty())
            return;
        held.push_back(std::move(h));
    });
    return held;
}

std::string held_list_line(const HeldEntry& held) { return escaped(held.entry) + '\t' + escaped(held.note) + "\r\n"; }

namespace {

// Each of the three states has an entry here, so the lookup in job_record_line always finds one.
constexpr std::pair<JobRecord::State, std::string_view> kJobStates[] = {
    {JobRecord::State::kSending, "sending"}, {JobRecord::State::kWhole, "whole"}, {JobRecord::State::kHeld, "held"}};

// The number must fill the whole field, and an empty field does not read.
template <class T>
bool number_of(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

bool job_of(std::string_view line, JobRecord& job) {
    std::vector<std::string_view> fields;
    // A closing tab yields an empty last field, so the field count still counts it.
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // The fields are read in the order job_record_line writes them. A failed read may leave job
    // partly filled, and parse_job_records then drops it.
    if (fields.size() != 8) return false;
    const auto* state = std::find_if(std::begin(kJobStates), std::end(kJobStates),
                                     [&](const auto& s) { return s.second == fields[0]; });
    if (state == std::end(kJobStates)) return false;
    job.state = state->first;
    return number_of(fields[1], job.port) && number_of(fields[2], job.sent) && number_of(fields[3], job.size) &&
           number_of(fields[4], job.read.size) && number_of(fields[5], job.read.modified_ns) &&
           unescaped(fields[6], job.entry) && unescaped(fields[7], job.source);
}

}  // namespace

std::vector<JobRecord> parse_job_records(std::string_view text) {
    std::vector<JobRecord> jobs;
    for_each_line(text, [&](std::string_view line) {
        JobRecord job;
        if (job_of(line, job)) jobs.push_back(std::move(job));
    });
    return jobs;
}

std::string job_record_line(const JobRecord& job) {
    const auto* state = std::find_if(std::begin(kJobStates), std::end(kJobStates),
                                     [&](const auto& s) { return s.first == job.state; });
    return std::string(state->second) + '\t' + std::to_string(job.port) + '\t' + std::to_string(job.sent) + '\t' +
           std::to_string(job.size) + '\t' + std::to_string(job.read.size) + '\t' +
           std::to_string(job.read.modified_ns) + '\t' + escaped(job.entry) + '\t' + escaped(job.source) + "\r\n";
}

}  // namespace viewer
