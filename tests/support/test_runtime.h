// A fresh run of the program for one test: scripted operator, virtual clock, a new MARLO_ROOT
// with the program folder laid out from lang/ and data/.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/runtime.h"
#include "platform/scripted_host.h"

// The folder whose lang/ and data/ each run lays its program folder out from: the sources, unless a
// part of a test running as a user who cannot reach them has a copy within that user's reach.
const std::filesystem::path& program_files_source();
void lay_out_program_files_from(const std::filesystem::path& folder);

class TestRuntime {
public:
    TestRuntime();
    ~TestRuntime();

    platform::ScriptedHost& host;
    platform::VirtualClock& clock;
    std::filesystem::path root;  // MARLO_ROOT of this test

    // Host path of a Windows-style path of this run.
    std::filesystem::path host_path(const std::string& windows_path) const;
    void write_file(const std::string& windows_path, const std::string& bytes) const;
    std::string read_file(const std::string& windows_path) const;

    // Runs virtual time on, firing the form timers as they fall due (events are served).
    void run_for(int64_t ms);
    // Runs time on until the condition holds or max_ms have passed; true when it holds.
    bool run_until(const std::function<bool()>& done, int64_t max_ms = 600000);
    // Runs a handler as the event dispatch does; true when the program ended inside it.
    bool event(const std::function<void()>& handler);

    platform::Runtime& runtime() { return *runtime_; }

private:
    TestRuntime(std::unique_ptr<platform::ScriptedHost> h, std::unique_ptr<platform::VirtualClock> c);
    std::unique_ptr<platform::Runtime> runtime_;
};
