// The plotter link: opening and closing the plotter port (the main window's MSComm1), sending
// device commands as they stand, and the "!" queries whose comma-separated replies land in the
// shared reply fields. The link is polled only; it never waits for a port event.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// Run values of the link (module-level, not in the settings file).
struct Link {
    uint8_t port_open = 0;    // 1 while the link holds the port open; never for port number 99
    uint8_t xoff_held = 0;    // 1 after the plotter sent XOFF; cleared at every opening
    std::string reply_text;   // the raw text of the last reply
    std::array<std::string, 101> reply_fields{};  // fields of the last reply from index 1; 0 unused
    uint8_t reply_status = 0; // 0 the last reply was valid, 255 none or malformed
    uint8_t no_reply = 0;     // 255 once query_plotter found its first reply missing
    int32_t head_x = 0;       // cutter head position as read_head_position last read it
    int32_t head_y = 0;
    int32_t origin_x = 0;     // origin as read_origin_position last read it
    int32_t origin_y = 0;
    // The X frame-join value ("!x"/"!X": mm x 40 + 500) the frame-join dialogs computed last,
    // which the knife/sensor calibration sends later; 500 (no adjustment) until one has.
    int32_t frame_join = 500;
    bool refused = false;     // an exchange was refused in the event numbered refused_event
    uint64_t refused_event = 0;
    int reading_settings = 0; // readings of the device's settings under way (read_plotter_settings)
    std::string told;         // what the link last told the operator, in the event numbered told_event
    uint64_t told_event = 0;
};

Link& link();

// What the link hands on to the windows: the plotter port has just opened, before anything has been
// sent on it.
struct LinkHooks {
    std::function<void()> port_opened;
};

LinkHooks& link_hooks();

// The store command: the plotter keeps its working values over a power cycle.
inline const std::string kStoreCommand = "!&6595;";

// What the operator is told of a plotter that gave no valid answer after the link's retries.
inline const char* const kNoDataFromPlotter = "No Data from Plotter, Check Connections and Port Numbers";

// The port number that sends the plot stream to a file instead of a port.
constexpr int16_t kFilePort = 99;
// True when the port in use is the one that sends the plot stream to a file.
bool file_port();
// At most this many reply fields are kept.
constexpr size_t kMaxReplyFields = 100;

// While a plot stream is going out the sender holds the port, and a query or a device command
// would land in the middle of the plot data: only what acts on the plot in progress goes out (the
// abort "!Z;PU0,0;PU0,0;" and the ESC sequences). Anything else is refused with "Please wait until
// current plot has been sent", and no one but the sender closes the port.
bool plot_being_sent();
// For a command that talks to the plotter, before it starts: true, and the operator told (once in
// the event in hand), when a plot is being sent.
bool refuse_while_sending();
// The same when no port is chosen (port number 0): "No Com Port Set".
bool refuse_without_port();
// True when an exchange of the event in hand was refused by one of the two above: the reply
// fields then hold nothing new, and no conclusion is drawn from them.
bool exchange_refused();

// A plotter that gave no valid answer while its settings were being read for a dialog or a report;
// what the operator is told.
class PlotterSilent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Runs a reading of the device's settings for a dialog or a report. A plotter that gives no valid
// answer (after the link's retries, or the inkjet plotter's baud hunt) or an impossible firmware
// version ends the reading, not the program: the operator is told, and the result is false.
bool read_plotter_settings(const std::function<void()>& reading);
// Inside such a reading: tells the operator and ends it. Outside one the caller ends the program.
void end_reading_if_any(const std::string& message);

// Port text by baud code: 3840 and 1920 run at 38400, any other code at 9600.
std::string port_settings(int32_t baud_code);

void open_port();
void close_port();
void shut_port();
void reopen_port();
void port_output(const std::string& text);
void query_once(const std::string& command);
void read_reply();
// Takes the bytes that waited after a query as its reply: fewer than two bytes are none, and a
// reply is valid only when its first CR is its last character.
void accept_reply(const std::string& waiting);
void query_plotter(const std::string& command);
// Splits reply_text into reply_fields (the last character is never stored).
void split_reply();

void query_blade_settings();
void query_alignment_settings();
void query_control_settings();
void query_version();
void query_machine_settings();
void query_option_settings();
void query_jet_test();
void send_i0();
void query_sensor_pass(int32_t a, int32_t b);
// The cutter's head position ("!H;") into head_x/head_y or origin_x/origin_y; false, with a
// message and nothing changed, when the reply gives no two whole numbers (and on the plotters,
// which have none to read).
bool read_head_position();
bool read_origin_position();
