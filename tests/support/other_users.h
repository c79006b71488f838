// Parts of a test run as ordinary users of their own, as a plotting room's machine has them: the
// program under one account and the CAD program that writes the plot files under another, both
// saving into one shared folder. Taking the users on needs root (tests run as root here and in CI);
// elsewhere such a test is skipped, and fails where CI is set.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/test_runtime.h"

namespace other_users {

inline constexpr uid_t kProgramUser = 1001;
inline constexpr uid_t kWriterUser = 1002;

// Set by a CI run: there these tests must run.
inline bool on_ci() {
    const std::string ci = std::getenv("CI") ? std::getenv("CI") : "";
    return !ci.empty() && ci != "0" && ci != "false";
}

// Why the users cannot be taken on here; empty when they can.
inline std::string missing() { return ::geteuid() == 0 ? "" : "the tests do not run as root"; }

// In a child process: becomes the user, with a group of its own and no others, or ends the child.
inline void become(uid_t user) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) {
        std::perror("switching user");
        std::_Exit(3);
    }
}

// A writer under the other user, in a process of its own: it creates a file and writes to it
// through the descriptor it keeps open, then closes it, each when told; true once it has.
class Writer {
public:
    Writer() {
        if (::pipe(to_) != 0 || ::pipe(from_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) serve();
    }
    ~Writer() {
        ::close(to_[1]);
        ::close(from_[0]);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        ::close(to_[0]);
        ::close(from_[1]);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool create(const std::filesystem::path& file, const std::string& bytes) { return ask('c', file.string() + '\0' + bytes); }
    bool append(const std::string& bytes) { return ask('a', bytes); }
    bool close() { return ask('x', ""); }

private:
    static bool put(int fd, const void* data, size_t n) {
        for (size_t done = 0; done < n;) {
            const ssize_t k = ::write(fd, static_cast<const char*>(data) + done, n - done);
            if (k <= 0) return false;
            done += static_cast<size_t>(k);
        }
        return true;
    }
    static bool get(int fd, void* data, size_t n) {
        for (size_t done = 0; done < n;) {
            const ssize_t k = ::read(fd, static_cast<char*>(data) + done, n - done);
            if (k <= 0) return false;
            done += static_cast<size_t>(k);
        }
        return true;
    }
    bool ask(char op, const std::string& payload) {
        const uint32_t n = static_cast<uint32_t>(payload.size());
        char done = 0;
        return pid_ > 0 && put(to_[1], &op, 1) && put(to_[1], &n, sizeof n) && put(to_[1], payload.data(), n) &&
               get(from_[0], &done, 1) && done == 1;
    }
    [[noreturn]] void serve() {
        ::close(to_[1]);
        ::close(from_[0]);
        become(kWriterUser);
        int fd = -1;
        for (char op = 0; get(to_[0], &op, 1);) {
            uint32_t n = 0;
            std::string payload;
            if (!get(to_[0], &n, sizeof n)) break;
            payload.resize(n);
            if (!get(to_[0], payload.data(), n)) break;
            bool ok = true;
            if (op == 'c') {
                const size_t end = payload.find('\0');
                fd = ::open(payload.substr(0, end).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                payload.erase(0, end + 1);
                ok = fd >= 0;
            }
            if (op == 'c' || op == 'a') ok = ok && put(fd, payload.data(), payload.size());
            if (op == 'x') ok = ::close(fd) == 0;
            const char done = ok ? 1 : 0;
            if (!put(from_[1], &done, 1)) break;
        }
        std::_Exit(0);
    }

    int to_[2] = {-1, -1};
    int from_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// The failures the running test has met so far.
inline int failures_so_far() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// The files a run lays its program folder out from, copied where the program's user can reach
// them: the sources may lie in a folder only their owner may enter (a clone in a home or a
// private temporary folder).
class ProgramFilesInReach {
public:
    ProgramFilesInReach() : folder_(std::filesystem::temp_directory_path() / ("marlo_program_files_" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        for (const char* part : {"lang", "data"}) fs::copy(program_files_source() / part, folder_ / part, fs::copy_options::recursive);
        const fs::perms readable = fs::perms::group_read | fs::perms::others_read;
        const fs::perms enterable = readable | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(folder_, enterable, fs::perm_options::add);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder_))
            fs::permissions(e.path(), e.is_directory() ? enterable : readable, fs::perm_options::add);
    }
    ~ProgramFilesInReach() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    ProgramFilesInReach(const ProgramFilesInReach&) = delete;
    ProgramFilesInReach& operator=(const ProgramFilesInReach&) = delete;
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// How the program's part ended, as its process's exit code.
enum PartEnd { kPartPassed = 0, kPartFailed = 1, kPartThrew = 2 };

// The program's part, in its own process: nothing escapes it, for that process must never go back
// into the suite, which it would run on as the program's user.
inline PartEnd program_part(const std::function<void()>& program, const std::filesystem::path& program_files) {
    const int failed_before = failures_so_far();
    try {
        if (::access((program_files / "lang").c_str(), R_OK | X_OK) != 0) {
            ADD_FAILURE() << program_files << " is out of reach of the program's user " << kProgramUser;
            return kPartFailed;
        }
        lay_out_program_files_from(program_files);
        program();
        return failures_so_far() > failed_before ? kPartFailed : kPartPassed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the program's part threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the program's part threw\n");
    }
    return kPartThrew;
}

// Runs the program's part of a test in a child process under the program's user. Its failures are
// printed there as they happen, and fail the test here.
inline void as_program_user(const std::function<void()>& program) {
    const ProgramFilesInReach program_files;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        become(kProgramUser);
        const PartEnd end = program_part(program, program_files.folder());
        std::fflush(nullptr);
        std::_Exit(end);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(code, kPartPassed) << (code == kPartThrew ? "the program's part threw" : "the program's part failed")
                                 << " (status " << status << ")";
}

}  // namespace other_users

// Skips the test where the users cannot be taken on, or fails it where CI is set.
#define REQUIRE_OTHER_USERS()                                                                               \
    do {                                                                                                    \
        if (const std::string why = other_users::missing(); !why.empty()) {                                  \
            if (other_users::on_ci()) FAIL() << why << ": CI runs the tests of other users' writers";       \
            GTEST_SKIP() << why << ": no other users to run as";                                            \
        }                                                                                                   \
    } while (0)
