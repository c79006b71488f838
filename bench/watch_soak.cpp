// The folder watch left to itself for a given number of minutes, on the real program: marlo in watch
// mode, its queue window an icon as the operator leaves it, plotting on marlo-emulator at 38,400
// baud at the line rate, while writers race it in the watched folder: files saved whole, saved again
// (by a rename, or over themselves), deleted and saved anew, written in pieces with pauses, and held
// open long after their last byte; part of the time the last-plotted folder refuses its copies.
// Nobody answers the boxes the program shows. At the end the plotter's whole received stream is
// read back: every plot must be one version of one file, whole; no version plotted twice; every
// version that stayed in the folder long enough plotted, and none of them left waiting (the queue
// never waits on a box). Each version carries its number as the marker's length, which the plot
// announces ("ML").
//
//   scripts/watch_soak.sh [minutes]           a virtual display with a window manager, then this
//   watch_soak --minutes N [--seed S] [--keep] [--program PATH]
//                                             on the display in use; --keep leaves its folder,
//                                             --program runs another build of marlo
//
// Exits 1 when a check fails; prints what it saw either way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gui/real_program.h"

namespace fs = std::filesystem;
using real_program::Program;

namespace {

// How long a version must stay as it is before the watch owes it a plot: the watch's quiet time,
// a tick, and the plots queued before it.
constexpr double kOwedAfterS = 60;
// A version plotted later than this after it was written waited on something.
constexpr double kWaitedS = 90;
// The version numbers start here, so that each is a marker length of its own (mm).
constexpr int kFirstLength = 1000;

double now_s() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One version of one file, as a writer left it in the folder.
struct Version {
    int id = 0;
    std::string name;
    std::string bytes;
    int strokes = 0;
    double ready = -1;  // complete, closed and in the folder since
    double gone = std::numeric_limits<double>::infinity();  // replaced or deleted at
    int plots = 0;
    double plotted_at = -1;
};

// The strokes of a drawing: as many as asked, within 450 mm by 200 mm.
std::string strokes(int n, const char* separator) {
    std::string text;
    for (int k = 1; k <= n; ++k)
        text += "PD" + std::to_string(k * 37 % 18000 + 40) + "," + std::to_string(k * 53 % 8000 + 40) + separator;
    return text;
}

// A drawing whose length is its number: its strokes, then one out to the length (which the plot
// area cuts short).
std::string drawing(int id, int n) {
    return "IN;SP1;PU0,0;" + strokes(n, ";") + "PU0,0;PD" + std::to_string((kFirstLength + id) * 40) + ",0;PU0,0;SP0;";
}

class Soak {
public:
    Soak(Program& marlo, unsigned seed) : marlo_(marlo), random_(seed) {}

    void run(double minutes) {
        const double end = now_s() + minutes * 60;
        double next_job = now_s() + 2;
        double next_refusal = now_s() + pick(40, 90);
        while (now_s() < end) {
            if (now_s() >= next_job) {
                start_job();
                next_job = now_s() + pick(3, 8);
            }
            if (now_s() >= next_refusal) {
                toggle_refusal();
                next_refusal = now_s() + (refused_ ? pick(30, 60) : pick(60, 120));
            }
            step();
        }
        std::printf("writers stopped after %.0f s; finishing what they hold\n", now_s());
        while (!actions_.empty()) step();
        if (refused_) toggle_refusal();
        // The last versions settle and go out; then nothing more comes.
        const double drained_from = now_s();
        while (now_s() - drained_from < kOwedAfterS || now_s() - last_plot_seen_ < 30) step();
        read_plots(true);
    }

    // The checks; the failures printed, their count returned.
    int report() const {
        int failures = 0;
        auto fail = [&](const std::string& what) {
            if (++failures <= 40) std::printf("FAIL %s\n", what.c_str());
        };
        for (const std::string& f : plot_faults_) fail(f);
        int owed = 0, plotted = 0, waited = 0;
        double longest = 0;
        for (const Version& v : versions_) {
            if (v.plots > 1) fail(v.name + " version " + std::to_string(v.id) + " plotted " + std::to_string(v.plots) + " times");
            if (v.ready < 0) continue;
            const double lived = std::min(v.gone, end_) - v.ready;
            if (v.plots > 0) {
                ++plotted;
                const double after = v.plotted_at - v.ready;
                longest = std::max(longest, after);
                if (after > kWaitedS) {
                    ++waited;
                    fail(v.name + " version " + std::to_string(v.id) + " went out " + std::to_string(static_cast<int>(after)) +
                         " s after it was written");
                }
            }
            if (lived < kOwedAfterS) continue;
            ++owed;
            if (v.plots == 0)
                fail(v.name + " version " + std::to_string(v.id) + ", " + std::to_string(static_cast<int>(lived)) +
                     " s in the folder, never plotted");
        }
        std::printf("versions written %zu, owed a plot %d, plotted %d (longest wait %.0f s, %d over %.0f s), plots "
                    "received %d\n",
                    versions_.size(), owed, plotted, longest, waited, kWaitedS, plots_received_);
        std::printf("jobs: %s\n", jobs_text().c_str());
        std::printf("last-plotted folder refused %d times, %.0f s in all\n", refusals_, refused_seconds_);
        return failures;
    }

    double end_time() const { return end_; }

private:
    struct Action {
        double at;
        std::function<void()> run;
    };

    double pick(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }

    void later(double seconds, std::function<void()> run) { actions_.push_back({now_s() + seconds, std::move(run)}); }

    // Runs the writers' due steps and reads what the plotter has received, a tenth of a second a turn.
    void step() {
        const double now = now_s();
        std::vector<Action> due;
        for (auto it = actions_.begin(); it != actions_.end();) {
            if (it->at > now) {
                ++it;
                continue;
            }
            due.push_back(std::move(*it));
            it = actions_.erase(it);
        }
        for (Action& a : due) a.run();
        if (now - last_read_ > 0.5) read_plots();
        end_ = now_s();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    fs::path path_of(const std::string& name) const { return marlo_.watched() / name; }

    // A new version of a name: the one in the folder is gone from now.
    Version& new_version(const std::string& name) {
        for (Version& v : versions_)
            if (v.name == name && v.gone == std::numeric_limits<double>::infinity() && v.ready >= 0) v.gone = now_s();
        Version v;
        v.id = static_cast<int>(versions_.size());
        v.name = name;
        v.strokes = std::uniform_int_distribution<int>(150, 400)(random_);
        v.bytes = drawing(v.id, v.strokes);
        versions_.push_back(std::move(v));
        by_id_[versions_.back().id] = versions_.size() - 1;
        return versions_.back();
    }
    Version& version(int id) { return versions_[by_id_.at(id)]; }
    void deleted(const std::string& name) {
        for (Version& v : versions_)
            if (v.name == name && v.gone == std::numeric_limits<double>::infinity()) v.gone = now_s();
    }

    void save_whole(const std::string& name) {
        Version& v = new_version(name);
        real_program::save_whole(path_of(name), v.bytes);
        v.ready = now_s();
    }
    void save_in_place(const std::string& name) {
        Version& v = new_version(name);
        std::ofstream(path_of(name), std::ios::binary | std::ios::trunc) << v.bytes;
        v.ready = now_s();
    }

    // A new version of the name after a while, and the writer is done with it.
    void save_later(const std::string& name, double seconds, bool in_place = false) {
        later(seconds, [this, name, in_place] {
            if (in_place) {
                save_in_place(name);
            } else {
                save_whole(name);
            }
            done_with(name);
        });
    }

    // A name no writer is at work on.
    std::string free_name() {
        for (int tries = 0; tries < 50; ++tries) {
            const std::string name = "soak_" + std::to_string(std::uniform_int_distribution<int>(10, 49)(random_)) + ".plt";
            if (!busy_.count(name)) return name;
        }
        return "";
    }
    void done_with(const std::string& name) { busy_.erase(name); }

    void start_job() {
        const std::string name = free_name();
        if (name.empty()) return;
        busy_.insert(name);
        const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
        if (kind < 40) {
            ++jobs_["saved whole"];
            save_whole(name);
            done_with(name);
        } else if (kind < 60) {
            ++jobs_["saved again"];
            save_whole(name);
            save_later(name, pick(3, 40));
        } else if (kind < 75) {
            ++jobs_["deleted and saved anew"];
            save_whole(name);
            later(pick(5, 40), [this, name] {
                std::error_code ec;
                fs::remove(path_of(name), ec);
                deleted(name);
                save_later(name, pick(0, 3));
            });
        } else if (kind < 85) {
            ++jobs_["written in pieces"];
            write_in_pieces(name);
        } else if (kind < 95) {
            ++jobs_["held open"];
            hold_open(name);
        } else {
            ++jobs_["saved over itself"];
            save_whole(name);
            save_later(name, pick(3, 40), true);
        }
    }

    // A CAD program on a share: ten pieces, 0.7 s apart, the file open for writing all along.
    void write_in_pieces(const std::string& name) {
        Version& v = new_version(name);
        const int fd = ::open(path_of(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return done_with(name);
        const int id = v.id;
        const size_t piece = v.bytes.size() / 10 + 1;
        for (int i = 0; i < 10; ++i) {
            later(0.7 * i, [this, fd, id, piece, i] {
                const std::string& bytes = version(id).bytes;
                const size_t at = piece * static_cast<size_t>(i);
                if (at < bytes.size() && ::write(fd, bytes.data() + at, std::min(piece, bytes.size() - at)) < 0) return;
            });
        }
        later(0.7 * 10, [this, fd, id, name] {
            ::close(fd);
            version(id).ready = now_s();
            done_with(name);
        });
    }

    // Written whole, then held open a while before the writer lets it go.
    void hold_open(const std::string& name) {
        Version& v = new_version(name);
        const int fd = ::open(path_of(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return done_with(name);
        if (::write(fd, v.bytes.data(), v.bytes.size()) < 0) {
        }
        const int id = v.id;
        later(pick(15, 40), [this, fd, id, name] {
            ::close(fd);
            version(id).ready = now_s();
            done_with(name);
        });
    }

    // A file stands where the last-plotted folder belongs, and goes again.
    void toggle_refusal() {
        const fs::path folder = marlo_.last_plotted();
        const fs::path away = folder.parent_path() / "marlo_user_files.away";
        std::error_code ec;
        if (!refused_) {
            fs::rename(folder, away, ec);
            std::ofstream(folder, std::ios::binary) << "a file where the folder belongs";
            refused_ = fs::is_regular_file(folder, ec);
            if (refused_) {
                ++refusals_;
                refused_since_ = now_s();
            }
            return;
        }
        fs::remove(folder, ec);
        fs::rename(away, folder, ec);
        refused_ = false;
        refused_seconds_ += now_s() - refused_since_;
    }

    // The plots received since the last look, up to the one still going out (all of them at the end);
    // each dated when its start was first seen.
    void read_plots(bool all = false) {
        last_read_ = now_s();
        std::ifstream in(marlo_.received_file(), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(read_from_));
        const std::string tail(std::istreambuf_iterator<char>(in), {});
        size_t at = tail.find("LD");
        while (at != std::string::npos) {
            first_seen_.try_emplace(read_from_ + at, now_s());
            const size_t next = tail.find("LD", at + 2);
            if (next == std::string::npos && !all) break;
            for (const real_program::Plot& p : real_program::plots_in(tail.substr(at, next - at)))
                take_plot(p, first_seen_[read_from_ + at]);
            at = next;
        }
        read_from_ += at == std::string::npos ? tail.size() : at;
    }

    void take_plot(const real_program::Plot& p, double seen) {
        ++plots_received_;
        last_plot_seen_ = now_s();
        const size_t ml = p.stream.find("ML");
        const int id = ml == std::string::npos ? -1 : std::atoi(p.stream.c_str() + ml + 2) - kFirstLength;
        auto it = by_id_.find(id);
        if (it == by_id_.end()) {
            plot_faults_.push_back("a plot of " + p.name + " announced as " + p.stream.substr(0, 12) + ", no version written");
            return;
        }
        Version& v = versions_[it->second];
        if (v.name.substr(0, v.name.find('.')) != p.name)
            plot_faults_.push_back("version " + std::to_string(id) + " of " + v.name + " announced as " + p.name);
        // The writer puts each stroke on a line of its own, in the order of the file.
        const std::string all = strokes(v.strokes, ";\r\n") + "PU0,0;";
        const size_t whole = p.stream.find(all);
        if (whole == std::string::npos)
            plot_faults_.push_back(v.name + " version " + std::to_string(id) + " did not go out whole");
        else if (p.stream.find(all, whole + 1) != std::string::npos)
            plot_faults_.push_back(v.name + " version " + std::to_string(id) + " went out twice in one plot");
        ++v.plots;
        if (v.plotted_at < 0) v.plotted_at = seen;
    }

    std::string jobs_text() const {
        std::string text;
        for (const auto& [kind, count] : jobs_) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        return text;
    }

    Program& marlo_;
    std::mt19937 random_;
    std::vector<Version> versions_;
    std::map<int, size_t> by_id_;
    std::set<std::string> busy_;
    std::vector<Action> actions_;
    std::map<std::string, int> jobs_;
    std::vector<std::string> plot_faults_;
    bool refused_ = false;
    int refusals_ = 0;
    double refused_since_ = 0, refused_seconds_ = 0;
    double last_read_ = 0, last_plot_seen_ = 0, end_ = 0;
    size_t read_from_ = 0;
    std::map<size_t, double> first_seen_;  // by where a plot starts in the received stream
    int plots_received_ = 0;
};


}  // namespace

int main(int argc, char** argv) {
    double minutes = 5;
    unsigned seed = std::random_device{}();
    bool keep = false;
    std::string program = MARLO_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc) minutes = std::atof(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--keep") keep = true;
        else if (a == "--program" && i + 1 < argc) program = argv[++i];
        else {
            std::fprintf(stderr, "usage: watch_soak [--minutes N] [--seed S] [--keep] [--program PATH]\n");
            return 2;
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "watch_soak: no display; scripts/watch_soak.sh gives it one with a window manager\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const fs::path root = fs::temp_directory_path() / ("marlo_soak_" + std::to_string(::getpid()));
    std::printf("watch_soak: %.1f minutes, seed %u, in %s\n", minutes, seed, root.c_str());
    std::fflush(stdout);
    int failures = 0;
    {
        Program marlo(root, real_program::watching, program);
        if (!marlo.running() || !marlo.minimize("Marlo File Control")) {
            std::fprintf(stderr, "watch_soak: the program did not start its queue window\n%s",
                         real_program::read_whole(root / "marlo.out").c_str());
            return 2;
        }
        Soak soak(marlo, seed);
        const double cpu_before = marlo.processor_seconds(), started = now_s();
        soak.run(minutes);
        const double cpu = marlo.processor_seconds() - cpu_before, wall = now_s() - started;
        failures = soak.report();
        const size_t boxes = marlo.windows_titled("Marlo").size();
        std::printf("program alive %s, boxes standing unanswered %zu, processor %.1f s in %.0f s (%.1f %%)\n",
                    marlo.running() ? "yes" : "NO", boxes, cpu, wall, 100 * cpu / wall);
        if (!marlo.running()) ++failures;
        if (keep) {
            const fs::path kept = fs::temp_directory_path() / ("marlo_soak_kept_" + std::to_string(::getpid()));
            std::error_code ec;
            fs::remove_all(kept, ec);
            fs::copy(root, kept, fs::copy_options::recursive, ec);
            std::printf("its folder kept in %s\n", kept.c_str());
        }
    }
    std::printf("%s\n", failures == 0 ? "PASS" : "FAIL");
    return failures == 0 ? 0 : 1;
}
