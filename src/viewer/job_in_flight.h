// The plot on its way to the plotter, kept on disk from before its first byte until its end is
// settled, so that a program stopped in the middle (a power cut, a kill) knows after its restart
// what it left: a plot cut off, whose file waits held for the operator and whose plotter may hold
// the start of a command; or a plot sent whole, whose file is never plotted again. Kept beside the
// kept and held lists, in "job_in_flight.lst", each change written by a temporary file put on the
// disk and a rename.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "viewer/run_parsing.h"

namespace viewer {

class JobInFlight {
public:
    // The sender's moments, which the sender hands on (see follow_the_sender): before the first
    // byte goes out; before the bytes up to `upto` are handed to the port; once the last byte has
    // gone to the line.
    void starting(const JobRecord& job);
    void going_out(int64_t upto);
    void sent_whole();
    // The end of the plot is settled (its file held, kept or moved): nothing of it is left.
    void settled();

    // What the last run left unsettled, read when first asked, until it has been settled.
    std::vector<JobRecord> left_over();
    void left_over_settled();
    // The plotter port has just opened: when the last run stopped while a plot went out on it, the
    // plotter's buffer, which may hold the start of a command, is cleared before anything else.
    void port_opened();

private:
    void recall();
    void keep(bool to_disk = true);
    bool recalled_ = false;
    std::vector<JobRecord> left_;     // what the last run left, until settled and cleared
    std::set<int> ports_to_clear_;    // ports whose plotter may hold the start of a command
    std::optional<JobRecord> now_;    // the plot of this run going out
};

JobInFlight& job_in_flight();
// Has the sender and the plotter link tell the record of their moments.
void follow_the_sender();

// What the status line says of a plot the program stopped in: the file, and how far it had gone as
// the record says (no less than the plotter took: the record runs ahead of the line; a record an
// older program wrote may say less), never all of it.
std::string stopped_while_plotted(const std::string& name, const JobRecord& job);

}  // namespace viewer
