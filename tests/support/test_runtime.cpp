/*
 * Builds one test's run of the program: a scripted host whose failures become test failures, a
 * virtual clock, and a fresh root folder laid out from lang/ and data/. run_for and run_until
 * drive virtual time by jumping the clock to the next due timer, then serving port events and
 * firing timers inside event(). event() reports whether the program ended. The folder that runs
 * lay out from is kept for the whole process, and lay_out_program_files_from replaces it for every
 * run that starts afterwards.
 */
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/serial.h"

namespace {
std::unique_ptr<platform::ScriptedHost> make_host() {
    auto h = std::make_unique<platform::ScriptedHost>();
    h->on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    return h;
}

// A function-local static, returned by reference so that lay_out_program_files_from can overwrite
// it.
std::filesystem::path& program_files_folder() {
    static std::filesystem::path folder = MARLO_SOURCE_DIR;
    return folder;
}

// The process id and the counter give each call its own folder, e.g. marlo_test_4242_1 then
// marlo_test_4242_2; anything left there from before is removed first.
std::filesystem::path fresh_root() {
    static std::atomic<int> counter{0};
    auto p = std::filesystem::temp_directory_path() /
             ("marlo_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p / "c");
    return p;
}
}  // namespace

const std::filesystem::path& program_files_source() { return program_files_folder(); }
void lay_out_program_files_from(const std::filesystem::path& folder) { program_files_folder() = folder; }

TestRuntime::TestRuntime()
    : TestRuntime(make_host(), std::make_unique<platform::VirtualClock>()) {}

// set_root comes before install_files so the program folder lands under this run's root; host and
// clock are bound before h and c are moved into the Runtime, which then owns them.
TestRuntime::TestRuntime(std::unique_ptr<platform::ScriptedHost> h, std::unique_ptr<platform::VirtualClock> c)
    : host(*h), clock(*c), root(fresh_root()) {
    platform::files::set_root(root);
    platform::files::set_current_directory("C:\\marlo\\");
    platform::files::install_files(program_files_source() / "lang", "C:\\marlo");
    platform::files::install_files(program_files_source() / "data", "C:\\marlo");
    runtime_ = std::make_unique<platform::Runtime>(std::move(h), std::move(c));
}

// A scripted answer left over is a message or prompt the test expected and the program never showed.
TestRuntime::~TestRuntime() {
    if (host.pending_answers() > 0) {
        std::string texts;
        for (const std::string& t : host.pending_texts()) texts += "\n  " + t;
        ADD_FAILURE() << "scripted answers never used:" << texts;
    }
    // The runtime goes before the single-instance lock is released and the root removed.
    runtime_.reset();
    platform::release_single_instance();  // the next run has its own root and its own lock
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

std::filesystem::path TestRuntime::host_path(const std::string& windows_path) const {
    return platform::files::host_path(windows_path);
}

void TestRuntime::write_file(const std::string& windows_path, const std::string& bytes) const {
    auto p = host_path(windows_path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TestRuntime::read_file(const std::string& windows_path) const {
    std::ifstream in(host_path(windows_path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void TestRuntime::run_for(int64_t ms) {
    int64_t end = clock.now_ms() + ms;
    run_until([&] { return clock.now_ms() >= end; }, ms);
}

// Example: now 0, max_ms 1000, a timer due at 300: advance 300, fire it, loop. With no timer due
// by 1000, the clock jumps to 1000, ports are served once, and done() decides the result.
bool TestRuntime::run_until(const std::function<bool()>& done, int64_t max_ms) {
    int64_t end = clock.now_ms() + max_ms;
    for (;;) {
        if (done()) return true;
        if (runtime_->ended()) return false;
        int64_t next = runtime_->timers().next_due();
        if (next < 0 || next > end) {
            clock.advance(end - clock.now_ms());
            event([] { platform::serve_port_events(); });
            return done();
        }
        if (next > clock.now_ms()) clock.advance(next - clock.now_ms());
        event([this] {
            platform::serve_port_events();
            runtime_->timers().fire_due();
        });
    }
}

// A ProgramEnd thrown inside the handler gives true; otherwise the runtime's own ended flag.
bool TestRuntime::event(const std::function<void()>& handler) {
    try {
        platform::dispatch(handler);
    } catch (const platform::ProgramEnd&) {
        return true;
    }
    return runtime_->ended();
}
