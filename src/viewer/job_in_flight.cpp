#include "viewer/job_in_flight.h"

#include <algorithm>

#include "core/link.h"
#include "core/sender.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "viewer/form8.h"
#include "viewer/queue_entries.h"
#include "viewer/unwritten_records.h"

namespace files = platform::files;

namespace viewer {

namespace {
std::string record_path() { return files::join(files::folder_of(cfg().user_files_folder), "job_in_flight.lst"); }
// Far more than the few lines the program writes.
constexpr int64_t kMostRecordBytes = 1 << 20;
// The record of a plot's progress runs ahead of the line by one such share of the plot: each write
// costs a wait for the disk, so a plot costs at most this many, however large or small it is.
constexpr int64_t kProgressSteps = 50;

int64_t percent_sent(const JobRecord& job) {
    return job.size > 0 ? std::clamp<int64_t>(job.sent, 0, job.size) * 100 / job.size : 0;
}
}  // namespace

JobInFlight& job_in_flight() { return platform::instance<JobInFlight>(); }

void JobInFlight::recall() {
    if (recalled_) return;
    recalled_ = true;
    try {
        if (files::file_length(record_path()) <= kMostRecordBytes) left_ = parse_job_records(files::read_bytes(record_path()));
    } catch (const platform::RuntimeError&) {
        return;  // none written yet
    }
    for (const JobRecord& job : left_)
        if (job.state != JobRecord::State::kWhole) ports_to_clear_.insert(job.port);
}

// A record that cannot be written leaves a restart as unknowing as before it was kept: the operator
// hears of it, and the watch waits until it can be written. What only says that a plot's end is
// settled need not wait for the disk: lost to a power cut, it settles the same end once more.
void JobInFlight::keep(bool to_disk) {
    std::string text;
    for (const JobRecord& job : left_) text += job_record_line(job);
    if (now_) text += job_record_line(*now_);
    try {
        if (to_disk)
            files::write_bytes_atomic(record_path(), text);
        else
            files::write_bytes_replacing(record_path(), text);
        unwritten_records().written(record_path());
    } catch (const platform::RuntimeError& e) {
        unwritten_records().not_written(record_path(), e.what(), [this] { keep(); });
    }
}

void JobInFlight::starting(const JobRecord& job) {
    recall();
    now_ = job;
    keep();
}

// Bytes are on the record before they are handed to the port, so that a stop at any moment finds
// no fewer on the record than the plotter may have taken; the record says a step more, so that it
// need not be written again before that step has gone.
void JobInFlight::going_out(int64_t upto) {
    if (!now_ || now_->state != JobRecord::State::kSending || upto <= now_->sent) return;
    const int64_t step = std::max<int64_t>(1, (now_->size + kProgressSteps - 1) / kProgressSteps);
    now_->sent = std::min(now_->size, upto + step);
    keep();
}

void JobInFlight::sent_whole() {
    if (!now_) return;
    now_->state = JobRecord::State::kWhole;
    now_->sent = now_->size;
    keep();
}

void JobInFlight::settled() {
    if (!now_) return;
    now_.reset();
    keep(false);
}

std::vector<JobRecord> JobInFlight::left_over() {
    recall();
    std::vector<JobRecord> unsettled;
    for (const JobRecord& job : left_)
        if (job.state != JobRecord::State::kHeld) unsettled.push_back(job);
    return unsettled;
}

// A plot cut off stays on the record, held, until its plotter has been cleared.
void JobInFlight::left_over_settled() {
    recall();
    std::erase_if(left_, [this](JobRecord& job) {
        if (job.state == JobRecord::State::kWhole || !ports_to_clear_.count(job.port)) return true;
        job.state = JobRecord::State::kHeld;
        return false;
    });
    keep();
}

// ESC ".K" throws the start of a command away, as the abort does: nothing the program sends next
// completes it into a move to a point no file holds.
void JobInFlight::port_opened() {
    recall();
    const int port = cfg().com_port;
    if (!ports_to_clear_.count(port)) return;
    port_output("\x1b.K");
    ports_to_clear_.erase(port);
    std::erase_if(left_, [port](const JobRecord& job) { return job.state == JobRecord::State::kHeld && job.port == port; });
    keep();
}

namespace {
// The queued file whose plot is starting, when it is one.
JobRecord job_starting() {
    JobRecord job;
    job.port = cfg().com_port;
    job.size = static_cast<int64_t>(sender().file_size);
    if (const StartedPlot* plot = forms::get<Form8>().plot_going_out()) {
        job.entry = plot->entry;
        job.source = plot->source;
        job.read = plot->read;
    }
    return job;
}
}  // namespace

void follow_the_sender() {
    SendHooks& hooks = send_hooks();
    hooks.plot_starting = [] { job_in_flight().starting(job_starting()); };
    hooks.plot_going_out = [] { job_in_flight().going_out(static_cast<int64_t>(sender().bytes_sent)); };
    hooks.plot_sent_whole = [] { job_in_flight().sent_whole(); };
    link_hooks().port_opened = [] { job_in_flight().port_opened(); };
}

// A plot not known to be whole is never said to have gone out whole.
std::string stopped_while_plotted(const std::string& name, const JobRecord& job) {
    return name + " did not go out whole: the program stopped while it was plotted, after" +
           platform::Str(static_cast<double>(std::min<int64_t>(percent_sent(job), 99))) +
           "% had gone out, and more of it may have been cut; it waits in the queue for you";
}

}  // namespace viewer

// ---- What the last run left going out -------------------------------------------------------------

// A plot cut off comes back held at the head of the queue, named with how far it went; a file sent
// whole, as it was read for its plot, is handled as a plotted file and never plotted again. A plot
// of a file outside the queue folder leaves nothing to hold.
void Form8::settle_left_over_plots() {
    viewer::JobInFlight& jobs = viewer::job_in_flight();
    for (const viewer::JobRecord& job : jobs.left_over()) {
        const std::string name = viewer::file_of_entry(job.entry);
        if (job.entry.empty() || files::normalize(path_of(name)) != files::normalize(job.source)) continue;
        const viewer::FileStamp now = viewer::stamp_of(job.source);
        const bool whole = job.state == viewer::JobRecord::State::kWhole;
        if (now.size < 0 || (whole && !(now == job.read))) continue;
        for (int i = 0; !List1.List(i).empty();) {
            if (viewer::same_file(files::folder_of(job.source), viewer::file_of_entry(List1.List(i)), name))
                remove_queue_entry(i);
            else
                ++i;
        }
        if (!whole) {
            hold_entry(job.entry, true, viewer::stopped_while_plotted(name, job));
            continue;
        }
        note_plotted(job.source, job.read);
        if (cfg().delete_after_plot == 1)
            take_plotted_source(job.source, job.read, viewer::copy_to_last_plotted(job.source, name, status_sink()));
    }
    jobs.left_over_settled();
    show_held_notes();
}
