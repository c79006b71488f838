// A run of the program with an emulated plotter or cutter on a COM port through the in-memory
// line: the settings file names the model and the port, and the program has started.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "support/start_up.h"

struct PlotterRun {
    TestRuntime rt;
    std::shared_ptr<emulator::Device> device;
    std::shared_ptr<emulator::Line> line = std::make_shared<emulator::Line>();  // every output, as sent

    PlotterRun(int model, double firmware, int com = 1) : PlotterRun(emulator::make_profile(model, firmware), com) {}

    explicit PlotterRun(const emulator::Profile& profile, int com = 1)
        : device(std::make_shared<emulator::Device>(profile)) {
        emulator::connect(com, device, line);
        write_settings_file(rt, [&](Settings& s) {
            s.plotter_model = static_cast<int16_t>(profile.model);
            s.plotter1_port = static_cast<uint8_t>(com);
            s.baud_div10 = 960;
            s.usb_connection = 0;
        });
        EXPECT_FALSE(start_marlo(rt));
    }

    // Line n (from 1) of the settings file as it stands.
    std::string settings_line(int n) const { return ::settings_line(rt, n); }

    // Runs the handler as an event (the program must not end in it) and returns every output the
    // program put on the line meanwhile, in order.
    std::vector<std::string> outputs_of(const std::function<void()>& handler) {
        const size_t from = line->writes.size();
        EXPECT_FALSE(rt.event(handler));
        std::vector<std::string> out;
        for (size_t i = from; i < line->writes.size(); ++i) out.push_back(line->writes[i].bytes);
        return out;
    }
};
