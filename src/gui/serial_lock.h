// The lock file that keeps a serial device for one program at a time. QSerialPort makes it when it
// opens a device and removes it when it closes it; a program killed meanwhile leaves it behind, and
// only its owner (or an administrator) may remove it from a shared lock folder.
#pragma once
#include <string>

namespace gui {

// Why a lock file stops the device, naming the file and who holds it; "" when no lock file stands.
std::string serial_lock_holder(const std::string& device);

}  // namespace gui
