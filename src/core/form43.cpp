/*
 * Runs the USB help window. On load it sets captions from language texts, and EXIT hides and
 * unloads it. The three install buttons each pass one file name from the program folder to
 * start_installer; two of them name the same installer.
 */
#include "core/form43.h"

#include "core/language.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtime.h"

Form43::Form43() : Form("Form43", "USB") {
    Command1.on_click = [this] { Command1_Click(); };
    Command2.on_click = [this] { Command2_Click(); };
    Command3.on_click = [this] { Command3_Click(); };
    Command4.on_click = [this] { Command4_Click(); };
}

void Form43::Form_Load() {
    set_captions(43, 1, Label2, Label1, Label3, Label7, Label8, Label4, Label5, Label6, Command1, Command4, Frame1);
}

void Form43::Command1_Click() {
    hide();
    unload();
}

void Form43::Command2_Click() { start_installer("CDM_setup.exe"); }

void Form43::Command3_Click() { start_installer("newlink_setup.exe"); }

void Form43::Command4_Click() { start_installer("CDM_setup.exe"); }

void Form43::start_installer(const std::string& file_name) {
    namespace files = platform::files;
    std::string path = files::current_directory() + file_name;
    // A missing file produces a message about Linux adapters and the MARLO_COM port variables, and
    // no start is tried.
    if (!files::exists(path)) {
        platform::MsgBox("The USB driver installer '" + path +
                         "' was not found. On Linux a USB-serial adapter needs no driver install: plug it in and "
                         "give its device (for example /dev/ttyUSB0) to the Com port through MARLO_COM1 (MARLO_COM2 "
                         "... for other port numbers).");
        return;
    }
    // The host receives the host form of the path, and a false return from start_program is
    // reported to the operator instead of ignored.
    if (!platform::rt().host().start_program(files::host_path(path).string()))
        platform::MsgBox("The USB driver installer '" + path + "' could not be started.");
}
