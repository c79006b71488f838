// The program as a process: its single running copy and the operator's short calls.
#pragma once
#include <string>

#include "platform/host.h"

namespace platform {

// Takes the per-user lock under the files' root; false when another copy holds it. The lock is
// given back when the process ends, however it ends.
bool acquire_single_instance();
void release_single_instance();

// The operator's calls, through the host of this run.
int MsgBox(const std::string& text, int buttons = vbOKOnly, const std::string& title = "Marlo");
std::string InputBox(const std::string& prompt, const std::string& title = "Marlo", const std::string& default_text = "");
void Beep();
// Shows a pop-up menu at the pointer; returns once the operator chose (the item's click has run)
// or dismissed it.
void PopupMenu(MenuItem& menu);

}  // namespace platform
