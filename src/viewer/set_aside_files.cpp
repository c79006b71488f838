#include "viewer/set_aside_files.h"

#include <algorithm>
#include <utility>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "viewer/last_plotted.h"

namespace files = platform::files;

namespace viewer {

namespace {
// "a (older).plt", then "a (older 2).plt" ...: beside the new save, a name that says what it is,
// within the 255 bytes the file system takes.
std::string older_name(const std::string& path, int n) {
    constexpr size_t kMostNameBytes = 255;
    const std::string name = files::file_name_of(path);
    const size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && dot > 0 && name.size() - dot < kMostNameBytes / 2;
    const std::string extension = has_extension ? name.substr(dot) : "";
    const std::string mark = n == 1 ? " (older)" : " (older " + std::to_string(n) + ")";
    std::string stem = has_extension ? name.substr(0, dot) : name;
    stem.resize(std::min(stem.size(), kMostNameBytes - mark.size() - extension.size()));
    return files::join(files::folder_of(path), stem + mark + extension);
}
}  // namespace

PutBack put_back(const std::string& aside, const std::string& path) {
    constexpr int kMostOlder = 99;
    PutBack out{path, aside, "", ""};
    auto rename_to = [&](const std::string& to) {
        try {
            files::rename_no_replace(aside, to);
            return true;
        } catch (const platform::RuntimeError& e) {
            if (e.number() != platform::kErrFileExists) out.failure = e.what();
            return false;
        }
    };
    if (rename_to(path) || !out.failure.empty()) return out;
    for (int n = 1; n <= kMostOlder; ++n) {
        const std::string older = older_name(path, n);
        if (rename_to(older)) {
            out.kept_as = older;
            return out;
        }
        if (!out.failure.empty()) return out;
    }
    out.failure = "File already exists";
    return out;
}

std::vector<PutBack> put_back_set_aside(const std::string& folder, const std::set<std::string>& except) {
    std::vector<PutBack> out;
    for (const files::SetAside& s : files::list_set_aside(folder)) {
        const std::string aside = files::join(folder, s.aside);
        if (!except.count(files::normalize(aside))) out.push_back(put_back(aside, files::join(folder, s.name)));
    }
    return out;
}

std::string not_put_back_message(const PutBack& p) {
    return p.path + " could not be put back under its name: it is kept as " + p.aside + ": " + p.failure;
}

namespace {
std::string waiting_list_path() { return files::join(files::folder_of(cfg().user_files_folder), "set_aside.lst"); }
}  // namespace

// A listed file waits again only while the sweep still finds it set aside: it goes back under the
// name the sweep reads from its hidden one.
void SetAsideFiles::recall() {
    if (std::exchange(recalled_, true)) return;
    const int64_t now = platform::now_ms();
    for (const auto& [aside, stamp] : read_stamped_list(waiting_list_path(), listed_path)) {
        const std::string folder = files::folder_of(aside);
        for (const files::SetAside& s : files::list_set_aside(folder))
            if (files::normalize(files::join(folder, s.aside)) == aside)
                waiting_.try_emplace(aside, Waiting{files::join(folder, s.name), stamp, now});
    }
}

// One written to since it was set aside is left off: after a restart it is a new save.
void SetAsideFiles::keep() const {
    StampedFiles listed;
    for (const auto& [aside, w] : waiting_) listed[aside] = w.stamp;
    write_stamped_list(waiting_list_path(), listed, listed_path, true);
}

void SetAsideFiles::wait_before_delete(const std::string& aside, const std::string& path, const FileStamp& stamp,
                                       int64_t now_ms) {
    recall();
    waiting_[files::normalize(aside)] = {path, stamp, now_ms};
    keep();
}

// A writer seen at work is waited for; where the system says nobody writes the file, it need not
// wait out the quiet time.
std::vector<SetAsideFiles::Settled> SetAsideFiles::settle(int64_t now_ms, int64_t quiet_ms) {
    recall();
    const size_t before = waiting_.size();
    std::vector<Settled> out;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const std::string& aside = it->first;
        const Waiting& w = it->second;
        const FileStamp stamp = stamp_of(aside);
        if (stamp.size < 0) {  // gone already: nothing of it to keep
            it = waiting_.erase(it);
            continue;
        }
        Settled settled;
        if (stamp == w.stamp) {
            const files::Writers writers = files::writers_of(aside);
            const bool quiet = now_ms - w.since_ms >= quiet_ms;
            if (writers == files::Writers::kSome || (writers == files::Writers::kUnknown && !quiet)) {
                ++it;
                continue;
            }
            try {
                files::remove_file(aside);
                it = waiting_.erase(it);
                continue;
            } catch (const platform::RuntimeError& e) {
                settled.not_deleted = e.what();
            }
        }
        settled.back = put_back(aside, w.path);
        out.push_back(settled);
        it = waiting_.erase(it);
    }
    if (waiting_.size() != before) keep();
    return out;
}

bool SetAsideFiles::empty() {
    recall();
    return waiting_.empty();
}

std::set<std::string> SetAsideFiles::asides() {
    recall();
    std::set<std::string> out;
    for (const auto& w : waiting_) out.insert(w.first);
    return out;
}

SetAsideFiles& set_aside_files() { return platform::instance<SetAsideFiles>(); }

}  // namespace viewer
