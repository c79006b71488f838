// A run of the program with an emulated plotter or cutter on COM1 through the in-memory line.
#pragma once
#include <memory>
#include <string>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/settings.h"
#include "emulator/device.h"
#include "emulator/memory_port.h"
#include "support/test_runtime.h"

struct PlotterRun {
    TestRuntime rt;
    std::shared_ptr<emulator::Device> device;

    PlotterRun(int model, double firmware, int com = 1)
        : device(std::make_shared<emulator::Device>(emulator::make_profile(model, firmware))) {
        emulator::connect(com, device);
        forms::get<Form1>().load();
        config_file().fig_file_name = "C:\\marlo_config\\marloc.cfg";
        make_config_folder();
        auto& c = cfg();
        c.plotter_model = static_cast<int16_t>(model);
        c.com_port = static_cast<int16_t>(com);
        c.baud_div10 = 960;
        c.usb_connection = 0;
    }

    // Line n (from 1) of the settings file as it stands.
    std::string settings_line(int n) const {
        std::string text = rt.read_file(config_file().fig_file_name);
        size_t start = 0;
        for (int i = 1; i < n; ++i) {
            start = text.find("\r\n", start);
            if (start == std::string::npos) return "";
            start += 2;
        }
        return text.substr(start, text.find("\r\n", start) - start);
    }
};
