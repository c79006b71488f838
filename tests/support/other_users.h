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

// Runs the program's part of a test in a child process under the program's user. Its failures are
// printed there as they happen, and fail the test here.
inline void as_program_user(const std::function<void()>& program) {
    std::fflush(nullptr);
    const int failed_before = failures_so_far();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        become(kProgramUser);
        // The program's folder is filled from the sources: they must be open to every user.
        if (::access(MARLO_SOURCE_DIR "/lang", R_OK | X_OK) != 0) {
            ADD_FAILURE() << MARLO_SOURCE_DIR << " is out of reach of the program's user " << kProgramUser;
            std::fflush(nullptr);
            std::_Exit(1);
        }
        program();
        std::fflush(nullptr);
        std::_Exit(failures_so_far() > failed_before ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the program's part failed (status " << status << ")";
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
