/*
 * Keeps one running copy per files root by holding an exclusive flock on a lock file under the
 * root until release, and passes the operator's calls to the host of the current runtime.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

#include "platform/files.h"
#include "platform/runtime.h"

namespace platform {

namespace {
int g_lock_fd = -1;
}

bool acquire_single_instance() {
    // A second call in the same process keeps the lock it holds.
    if (g_lock_fd >= 0) return true;
    std::error_code ec;
    // A failure here is ignored; the open below then fails and the start is allowed.
    std::filesystem::create_directories(files::root(), ec);
    auto path = files::root() / ".marlo.lock";
    // O_CLOEXEC keeps programs started later from inheriting the locked descriptor.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no place for a lock: do not refuse to start
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    g_lock_fd = fd;
    return true;
}

void release_single_instance() {
    if (g_lock_fd < 0) return;
    ::flock(g_lock_fd, LOCK_UN);
    ::close(g_lock_fd);
    g_lock_fd = -1;
}

// These calls need a runtime in place: rt() dereferences the current one.
int MsgBox(const std::string& text, int buttons, const std::string& title) {
    return rt().host().message_box(text, buttons, title);
}

std::string InputBox(const std::string& prompt, const std::string& title, const std::string& default_text) {
    return rt().host().input_box(prompt, title, default_text);
}

void Beep() { rt().host().beep(); }

void PopupMenu(MenuItem& menu) { rt().host().popup_menu(menu); }

}  // namespace platform
