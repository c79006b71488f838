// The vector store: every Vector of the loaded file, in plotter units, in the order it was drawn.
// One contiguous array of (command code, x, y); the display, the writer and the scanner's file
// saving read it back in order with next_vector.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plotfiles {

// A command as a small code; the texts are the ones the plot stream and the records carry.
using Cmd = uint8_t;
namespace cmd {
constexpr Cmd None = 0;   // ""
constexpr Cmd PU = 1;     // "PU"
constexpr Cmd PD = 2;     // "PD"
constexpr Cmd SP = 3;     // "SP"
constexpr Cmd Punch = 4;  // "!*" punch or drill marker
constexpr Cmd FeedA = 5;  // "!A"
constexpr Cmd FeedB = 6;  // "!B"
constexpr Cmd FeedG = 7;  // "!G"
constexpr Cmd EndOfFile = 8;  // "!E" between merged files
}  // namespace cmd

// The code of a command text; a text not met before gets a code of its own.
Cmd command_code(std::string_view name);
const std::string& command_name(Cmd code);

struct Vector {
    int32_t x;
    int32_t y;
    Cmd command;
};

class VectorStore {
public:
    // Indices 0 to 2,000,000.
    static constexpr int32_t kCapacity = 2000001;

    int32_t vector_count = 0;       // write position = number of stored Vectors
    int32_t vector_read_index = 0;  // read position of next_vector
    Cmd next_cmd = cmd::None;       // the Vector read last by next_vector
    int32_t next_x = 0;
    int32_t next_y = 0;

    // Appends one Vector. A full store keeps what it has and remembers that it overflowed, so
    // that the reader can refuse the whole file instead of plotting part of it.
    void store_vector(Cmd command, int32_t x, int32_t y) {
        if (vector_count >= kCapacity) {
            overflowed_ = true;
            return;
        }
        if (!entries_) allocate();
        entries_[static_cast<size_t>(vector_count)] = Vector{x, y, command};
        ++vector_count;
    }
    // Copies entry vector_read_index into next_cmd, next_x, next_y and moves on; the caller
    // compares with vector_count first. Past the written entries it reads an empty Vector.
    void next_vector() {
        const int32_t i = vector_read_index;
        const Vector v = entries_ && i >= 0 && i < vector_count ? entries_[static_cast<size_t>(i)] : Vector{0, 0, cmd::None};
        next_cmd = v.command;
        next_x = v.x;
        next_y = v.y;
        ++vector_read_index;
    }

    // Entry `index`, below vector_count.
    const Vector& at(int32_t index) const { return entries_[static_cast<size_t>(index)]; }
    bool overflowed() const { return overflowed_; }
    void clear_overflow() { overflowed_ = false; }
    // What is about to be added cannot fit: the reader refuses the file as for a full store.
    void mark_overflowed() { overflowed_ = true; }

private:
    // The whole capacity, once, at the first Vector: it is never moved or copied, and only the
    // part written is ever brought into memory.
    void allocate();
    std::unique_ptr<Vector[]> entries_;
    bool overflowed_ = false;
};

// The store of this run.
VectorStore& vector_store();

// The text form of a Vector: command "," x "," y with plain decimal integers ("SP,2,0").
std::string vector_record(Cmd command, int32_t x, int32_t y);

}  // namespace plotfiles
