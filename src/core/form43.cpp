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
    auto text = [](int item) { return language_text(43, item); };
    Label2.set_caption(text(1));
    Label1.set_caption(text(2));
    Label3.set_caption(text(3));
    Label7.set_caption(text(4));
    Label8.set_caption(text(5));
    Label4.set_caption(text(6));
    Label5.set_caption(text(7));
    Label6.set_caption(text(8));
    Command1.set_caption(text(9));
    Command4.set_caption(text(10));
    Frame1.set_caption(text(11));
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
    if (!files::exists(path)) {
        platform::MsgBox("The USB driver installer '" + path +
                         "' was not found. On Linux a USB-serial adapter needs no driver install: plug it in and "
                         "give its device (for example /dev/ttyUSB0) to the Com port through MARLO_COM1 (MARLO_COM2 "
                         "... for other port numbers).");
        return;
    }
    if (!platform::rt().host().start_program(files::host_path(path).string()))
        platform::MsgBox("The USB driver installer '" + path + "' could not be started.");
}
