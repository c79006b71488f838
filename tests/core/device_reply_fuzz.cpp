// libFuzzer target: any bytes as what the plotter answers. The input, cut at each "\n", gives the
// answers to the queries in turn (a query without an answer left gets none); the first byte
// chooses the model and the link. The firmware reading, the plotter report, the position readings
// and a sensor pass take them as the link frames them; the program may end on an impossible
// firmware or no answer at all, as it must, and nothing else happens to it.
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>

#include "core/config_file.h"
#include "core/form1.h"
#include "core/link.h"
#include "core/reports.h"
#include "core/settings.h"
#include "platform/serial.h"
#include "plotfiles/fuzz_support.h"

namespace {

// A line whose device answers each query with the next of the given answers.
class AnsweringLine : public platform::SerialBackend {
public:
    explicit AnsweringLine(std::deque<std::string>& answers) : answers_(answers) {}
    bool open(const platform::LineSettings&, std::string&) override { return true; }
    void close() override {}
    void apply(const platform::LineSettings&) override {}
    void write(std::string_view bytes) override {
        if (bytes.empty() || bytes.front() != ';' || answers_.empty()) return;
        waiting_ += answers_.front();
        answers_.pop_front();
    }
    std::string read() override { return std::exchange(waiting_, {}); }
    size_t unsent() override { return 0; }
    void discard_input() override { waiting_.clear(); }
    void discard_output() override {}
    void drain(int) override {}

private:
    std::deque<std::string>& answers_;
    std::string waiting_;
};

std::deque<std::string>& answers() {
    static std::deque<std::string> waiting;
    return waiting;
}

// One run of the program for as long as it does not end, started as the program starts, on a
// line that answers from answers(); a run that ended is replaced by a new one.
void make_sure_of_a_run() {
    static std::unique_ptr<platform::Runtime> run;
    if (run && !run->ended()) return;
    run.reset();
    // The run's drives, in a folder of this process, gone at its end.
    static const struct Drives {
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("marlo_fuzz_replies_" + std::to_string(::getpid()));
        Drives() {
            std::filesystem::create_directories(root / "c" / "fuzz");
            platform::files::set_root(root);
        }
        ~Drives() {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    } drives;
    run = std::make_unique<platform::Runtime>(std::make_unique<fuzz::QuietHost>(),
                                              std::make_unique<platform::VirtualClock>());
    platform::files::set_current_directory("C:\\fuzz\\");
    platform::set_serial_backend_factory(
        [](int) -> std::unique_ptr<platform::SerialBackend> { return std::make_unique<AnsweringLine>(answers()); });
    platform::dispatch([] { forms::get<Form1>().load(); });
}

std::deque<std::string> answers_of(const uint8_t* data, size_t size) {
    std::deque<std::string> out(1);
    for (size_t i = 0; i < size && out.size() <= 64; ++i) {
        if (data[i] == '\n') {
            out.emplace_back();
        } else {
            out.back() += static_cast<char>(data[i]);
        }
    }
    return out;
}

void ask_everything() {
    auto& main = forms::get<Form1>();
    main.do_once = 0;
    main.version();
    ReportFile report;
    write_plotter_report(report);
    read_head_position();
    read_origin_position();
    query_sensor_pass(100, -100);
    query_jet_test();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    make_sure_of_a_run();
    const uint8_t choice = fuzz::option_byte(data, size);
    answers() = answers_of(data, size);
    Settings& s = cfg();
    set_new_installation_defaults(s);
    s.plotter_model = static_cast<int16_t>(1 + choice % 6);
    s.usb_connection = (choice >> 3) & 1;
    s.autofeed_inkjet_head = (choice >> 4) & 1;
    s.com_port = s.plotter1_port = 1;
    config_file().fig_file_name = "C:\\fuzz\\marloc.cfg";
    try {
        platform::dispatch(ask_everything);
    } catch (const platform::ProgramEnd&) {
        // "Incorrect response from Plotter" or "No Data from Plotter": the end the link must make.
    }
    return 0;
}
