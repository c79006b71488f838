#include "core/form2.h"

#include <array>
#include <optional>
#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/form10.h"
#include "core/form43.h"
#include "core/link.h"
#include "core/settings.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/runtime.h"

namespace {

// A port number as typed into a port box: a whole number from 0 to 99 (99: no port), else nothing.
std::optional<uint8_t> typed_port_number(const std::string& text) {
    auto v = platform::whole_number_within(text, 0, kFilePort);
    if (!v) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

}  // namespace

form2::form2() : Form("form2", "Serial Port") {
    Check1.on_click = [this] { Check1_Click(); };
    Check2.on_click = [this] { Check2_Click(); };
    Check3.on_click = [this] { Check3_Click(); };
    Check4.on_click = [this] { Check4_Click(); };
    Command1.on_click = [this] { Command1_Click(); };
    Command3.on_click = [this] { Frame4.set_visible(true); };
    Command4.on_click = [this] { Frame3.set_visible(true); };
    Command5.on_click = [this] { Frame6.set_visible(true); };
    Command6.on_click = [] { forms::get<Form43>().show(); };
    Option5.on_click = [this] { Option5_Click(); };
    Option6.on_click = [this] { Option6_Click(); };
    // OK reads no baud option: they show the rate and cannot be chosen.
    Option14.set_enabled(false);
    Option15.set_enabled(false);
}

void form2::Form_Load() {
    Settings& s = cfg();
    Check2.set_value(0);
    Check3.set_value(0);
    Check4.set_value(0);
    Combo1.set_text(std::to_string(s.plotter1_port));
    Combo2.set_text(std::to_string(s.plotter2_port));
    Combo3.set_text(std::to_string(s.plotter3_port));
    Combo4.set_text(std::to_string(s.plotter4_port));
    bool to_file = s.plotter1_port == kFilePort;
    Check1.set_value(to_file ? 1 : 0);
    Combo1.set_visible(!to_file);
    for (platform::ComboBox* combo : {&Combo1, &Combo2, &Combo3, &Combo4})
        for (int port = 0; port <= 20; ++port) combo->AddItem(std::to_string(port));
    Frame4.set_visible(s.plotter2_port != 0);
    Frame3.set_visible(s.plotter3_port != 0);
    Frame6.set_visible(s.plotter4_port != 0);
    Label1.set_caption("38400 Baud");
    // The scanner's and digitiser's port is chosen in the scan window: this dialog keeps it.
    if (forms::get<Form1>().no_file == 1) forms::get<Form1>().hide();
    if (s.baud_div10 == 960) Option14.set_value(true);
    if (s.baud_div10 == 3840) Option15.set_value(true);
    if (s.baud_div10 == 1920) {
        Option15.set_value(true);
        Label1.set_caption("19200 Baud");
    }
    if (s.usb_connection == 1) {
        Option1.set_value(true);
    } else {
        Option2.set_value(true);
    }
}

void form2::Form_Unload(int& cancel) {
    (void)cancel;
    forms::get<Form1>().first_installation_window_closed(*this);
}

void form2::Check1_Click() {
    if (Check1.value() == 1) {
        cfg().plotter1_port = static_cast<uint8_t>(kFilePort);
        Combo1.set_text("99");
        Combo1.set_visible(false);
    } else if (platform::Val(Combo1.text()) == kFilePort) {
        cfg().plotter1_port = 0;
        Combo1.set_text("0");
        Combo1.set_visible(true);
    }
}

// Disabling a plotter also removes the plotters after it.
void form2::Check2_Click() {
    if (Check2.value() == 1) disable_plotters_from(2);
}

void form2::Check3_Click() {
    if (Check3.value() == 1) disable_plotters_from(3);
}

void form2::Check4_Click() {
    if (Check4.value() == 1) disable_plotters_from(4);
}

void form2::disable_plotters_from(int plotter) {
    const std::array<std::pair<platform::ComboBox*, platform::Frame*>, 3> slots{
        {{&Combo2, &Frame4}, {&Combo3, &Frame3}, {&Combo4, &Frame6}}};
    for (size_t i = static_cast<size_t>(plotter - 2); i < slots.size(); ++i) {
        slots[i].first->set_text("0");
        slots[i].second->set_visible(false);
    }
}

void form2::Option5_Click() { cfg().send_speed = 0; }

void form2::Option6_Click() { cfg().send_speed = 1; }

void form2::Command1_Click() {
    // The port in use changes only between plots: the sender holds it while a plot goes out.
    if (refuse_while_sending()) return;
    // A port box may hold anything the operator typed: refuse it before anything changes.
    const std::array<platform::ComboBox*, 4> combos{&Combo1, &Combo2, &Combo3, &Combo4};
    std::array<uint8_t, 4> ports{};
    for (size_t i = 0; i < combos.size(); ++i) {
        auto port = typed_port_number(combos[i]->text());
        if (!port) {
            platform::MsgBox("Plotter " + std::to_string(i + 1) + " Com Port Number '" + combos[i]->text() +
                             "' is not allowed: enter a whole number from 0 to 99 (99 = no port, write to file)");
            return;
        }
        ports[i] = *port;
    }
    take_ports(ports[0], ports[1], ports[2], ports[3]);
    connect_first_plotter();
    cfg().usb_connection = Option1.value() ? 1 : 0;
    auto& main = forms::get<Form1>();
    main.settings();
    hide();
    save_config();
    forms::get<Form10>().hide();
    main.show();
    unload();
}

void form2::take_ports(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth) {
    Settings& s = cfg();
    s.com_port = first;
    s.plotter1_port = first;
    s.plotter2_port = second;
    s.plotter3_port = third;
    s.plotter4_port = fourth;
}

// The port stays open on the first plotter's port, unless that is no port at all.
void form2::connect_first_plotter() {
    shut_port();
    if (cfg().com_port == 0 || cfg().com_port == kFilePort) return;
    shut_port();
    open_port();
}
