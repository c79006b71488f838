// A run of the program with the emulated scanner and digitiser on the second port (COM2), the
// plotter's stream going to a file, and the Vizor window loaded, which opens the second port.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "emulator/memory_port.h"
#include "emulator/second_port.h"
#include "scanner/second_port.h"
#include "support/start_up.h"
#include "viewer/form13.h"

struct ScannerRun {
    static constexpr int kSecondPort = 2;
    TestRuntime rt;
    std::shared_ptr<emulator::SecondPort> devices = std::make_shared<emulator::SecondPort>();
    std::shared_ptr<emulator::Line> line = std::make_shared<emulator::Line>();  // every output, as sent
    Form13& vizor = forms::get<Form13>();

    explicit ScannerRun(const std::function<void(Settings&)>& change = {}) {
        emulator::connect(kSecondPort, devices, line);
        write_settings_file(rt, [&](Settings& s) {
            s.plotter1_port = 99;
            s.second_port = kSecondPort;
            if (change) change(s);
        });
        EXPECT_FALSE(start_marlo(rt));
        rt.event([this] {
            vizor.load();  // which opens the second port
            vizor.Picture1.set_client_size(920, 600);
        });
    }

    // Everything the program sent on the second port.
    std::string wire() const {
        std::string all;
        for (const auto& w : line->writes) all += w.bytes;
        return all;
    }
    std::string scan_file() const { return rt.read_file("C:\\marlo\\scan.tmp"); }
    // The device sends these bytes now (a record, a press).
    void device_sends(const std::string& bytes) { devices->emit(bytes, rt.clock.now_ms()); }
};
