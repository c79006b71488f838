#include "gui/serial_lock.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string_view>

namespace gui {

namespace {
// The process the lock file names on its first line; 0 when it names none or cannot be read.
long long locking_process(const std::string& lock) {
    std::ifstream in(lock);
    long long pid = 0;
    return in >> pid && pid > 0 ? pid : 0;
}

bool alive(long long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The user's name, or number where the system knows no name for it.
std::string owner_of(const struct stat& st) {
    if (const passwd* pw = ::getpwuid(st.st_uid)) return pw->pw_name;
    return std::to_string(st.st_uid);
}

// The lock file QSerialPort takes for the device ("/var/lock/LCK..ttyUSB0"), as it picks it: in the
// first lock folder it may read that holds one or that it may write; "" where there is none.
std::string serial_lock_file(const std::string& device) {
    constexpr std::string_view kDev = "/dev/";
    std::string name = device.starts_with(kDev) ? device.substr(kDev.size()) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    name = "/LCK.." + name;
    const std::string folders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                                   "/var/tmp", "/var/lock/lockdev", "/run/lock",
                                   QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString()};
    for (const std::string& folder : folders) {
        if (::access(folder.c_str(), R_OK) != 0) continue;
        const std::string lock = folder + name;
        if (::access(lock.c_str(), F_OK) == 0 || ::access(folder.c_str(), W_OK) == 0) return lock;
    }
    return "";
}
}  // namespace

std::string serial_lock_holder(const std::string& device) {
    const std::string lock = serial_lock_file(device);
    struct stat st {};
    if (lock.empty() || ::stat(lock.c_str(), &st) != 0) return "";
    const std::string locked = "the port is locked by " + lock;
    if (const long long pid = locking_process(lock); alive(pid))
        return locked + ", which process " + std::to_string(pid) + " of user " + owner_of(st) + " holds";
    return locked + ", left by a program of user " + owner_of(st) +
           " that has ended; only that user or an administrator can remove it";
}

}  // namespace gui
