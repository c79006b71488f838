// Random plot files of every kind the stream reader meets (HP-GL lists of pairs in all their forms,
// labels, drill holes, feeds, units, input windows, comments, device and printer-job sequences,
// DMPL and Gerber, stray bytes), random reading and writing settings, and a digest of what a file
// gives: the stored vectors and the plot stream. The same seed gives the same file and settings
// on every machine.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "core/config_file.h"
#include "core/settings.h"
#include "plotfiles/reader.h"
#include "plotfiles/writer.h"

namespace plotfiles_test {

// Writes HP-GL commands until one of them writes the start of DMPL or Gerber; every later command
// is then in that language, with no way back. Every choice comes from the one generator seeded
// here, so the order of the pick calls decides the file, and an added call changes everything
// drawn after it.
class RandomPlotFile {
public:
    // `telling_job_lines`: printer-job lines that hold text of plot commands, so that a job line
    // read as plot commands shows in the drawing.
    explicit RandomPlotFile(uint32_t seed, bool telling_job_lines = false)
        : random_(seed), telling_job_lines_(telling_job_lines) {
        // This is the first value taken from the seed; it limits the numbers, the line types and
        // the split setting for the whole file.
        wide_ = chance(10);
    }

    // A file of about `commands` commands.
    std::string make(int commands) {
        std::string f;
        // With telling job lines the job line carries plot commands, so reading it as plot
        // commands would add a pen-down vector.
        if (chance(10)) f += telling_job_lines_ ? "@PJL COMMENT SP1;PD500,500;\n" : "@PJL ENTER LANGUAGE=HPGL2\n";
        if (chance(10)) f += "\x1b%-12345X";
        for (int k = 0; k < commands; ++k) command(f);
        // Removes up to a quarter of the bytes: a 400-byte file loses 0 to 100 of them, so the
        // last command may stop in the middle of a number or a label.
        if (chance(10)) f.resize(f.size() - pick(0, static_cast<int>(f.size() / 4)));  // cut off anywhere
        return f;
    }

    // Both ends are included, and hi must be at least lo. For pick(1, 100) the remainder is taken
    // by 100, giving 1 to 100; mt19937 is fixed by the standard, so the values are the same
    // everywhere.
    int pick(int lo, int hi) { return lo + static_cast<int>(random_() % static_cast<uint32_t>(hi - lo + 1)); }
    // chance(10) is true for 10 of the 100 values; chance(100) is always true.
    bool chance(int percent) { return pick(1, 100) <= percent; }
    // The file has numbers far out (split into hundreds of parts, they would be millions of vectors).
    bool wide() const { return wide_; }

private:
    // Mostly the numbers of a marker; in a few files also numbers of eight or nine digits and,
    // rarely, one of ten, which the reader refuses.
    std::string number(bool coordinate = true) {
        // Only coordinates get a minus sign, in 6 of 100 cases; other numbers stay within 3000.
        std::string n;
        if (coordinate && chance(6)) n += '-';
        const int kind = pick(1, 100);
        // Kinds 1–84 give a plain integer, 85–90 a decimal, 91–94 leading zeros, 95–96 a bare
        // fraction such as ".7". Kinds 97–100 give up to six digits, or in wide files two parts
        // joined.
        if (kind <= 84)
            n += std::to_string(pick(0, coordinate ? 60000 : 3000));
        else if (kind <= 90)
            n += std::to_string(pick(0, 400)) + "." + std::to_string(pick(0, 999));
        else if (kind <= 94)
            n += "000" + std::to_string(pick(0, 999));
        else if (kind <= 96)
            n += "." + std::to_string(pick(1, 99));
        else if (!wide_)
            n += std::to_string(pick(0, 999999));
        else if (kind <= 99 || !chance(10))
            n += std::to_string(pick(1, 99999)) + std::to_string(pick(1000, 9999));
        else
            n += std::to_string(pick(1000, 9999)) + std::to_string(pick(100000, 999999));
        // In wide files, 5 + 4 digits such as "99999" + "9999" reach nine digits; kind 100, once
        // in ten, gives 4 + 6 = ten digits.
        return n;
    }

    std::string separator() {
        const int kind = pick(1, 100);
        // Mostly a comma; otherwise a space, a comma and space, a tab, or a space before the
        // comma.
        if (kind <= 85) return ",";
        if (kind <= 92) return " ";
        if (kind <= 96) return ", ";
        return kind <= 98 ? "\t" : " ,";
    }

    std::string ending() {
        const int kind = pick(1, 100);
        if (kind <= 80) return ";";
        if (kind <= 90) return ";\n";
        if (kind <= 95) return "\n";
        // An empty ending, 2 in 100, leaves the next command glued to the last number.
        return kind <= 98 ? ";\r\n" : "";
    }

    // A count of zero writes nothing, so only the command letters stand.
    void pairs(std::string& f, int count) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) f += separator();
            f += number() + separator() + number();
        }
        // A trailing single number leaves the list with an odd count.
        if (chance(3)) f += separator() + number();  // a lone x
    }

    std::string text() {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,-/()#{}";
        std::string t;
        const int n = pick(0, 12);
        // The upper bound is sizeof minus 2, which leaves out the terminating NUL of the string.
        for (int i = 0; i < n; ++i) t += kChars[pick(0, static_cast<int>(sizeof kChars) - 2)];
        // Repeats the text after CR LF, so a label has two lines.
        if (chance(5)) t += "\r\n" + t;
        return t;
    }

    void hpgl(std::string& f) {
        const int kind = pick(1, 100);
        // PD takes four of the eight slots, so half of these commands draw.
        static const char* const kPens[] = {"PU", "PD", "PD", "PD", "PA", "PR", "PU", "PD"};
        if (kind <= 50) {
            f += kPens[pick(0, 7)];
            // In 1 of 41 picks the pen command has no pairs at all.
            pairs(f, pick(0, 40) == 0 ? 0 : pick(1, 12));
            f += ending();
        } else if (kind <= 55) {
            f += "SP" + (chance(90) ? std::to_string(pick(0, 4)) : std::string()) + ending();
        } else if (kind <= 60) {
            f += "LB" + text() + "\x03";
        } else if (kind <= 61) {
            // DT@ makes "@" the label terminator in place of the ETX used above.
            f += "DT@;LB" + text() + "@";
        } else if (kind <= 64) {
            static const char* const kLabelSets[] = {"SI0.2,0.3;", "SI;", "DI1,1;", "DI0,1;", "DI-1,0;", "DI;",
                                                     "LO4;", "LO2;", "LO6;", "LO1;"};
            f += kLabelSets[pick(0, 9)];
        } else if (kind <= 68) {
            f += "CI" + number(false) + ending();
        } else if (kind <= 69) {
            f += "AA" + number() + "," + number() + "," + std::to_string(pick(-360, 360)) + ";";
        } else if (kind <= 72 && !wide_) {  // dashes along a far line would be millions
            f += chance(15) ? std::string("LT;") : "LT" + std::to_string(pick(0, 8)) + ";";
        } else if (kind <= 74) {
            static const char* const kUnits[] = {"IP1016;", "IP0,0,1000,1000;", "IN;", "IW0,0,5000,4000;",
                                                 "IW;", "VS10;"};
            f += kUnits[pick(0, 5)];
        } else if (kind <= 79) {
            static const char* const kBangs[] = {"!A", "!B", "!G", "!*", "FR", "PG", "LM"};
            const int b = pick(0, 6);
            f += kBangs[b];
            // The first three take one number and "!*" takes two; FR, PG and LM take none.
            if (b < 3) f += number(false);
            if (b == 3) f += number() + "," + number();
            f += ";";
        } else if (kind <= 81) {
            f += chance(50) ? "CO " + text() + ";" : "<" + text() + ";";
        } else if (kind <= 84) {
            static const char* const kEscapes[] = {"\x1b.O;", "\x1b.I81;;17:", "\x1b.K", "\x1b%0B", "\x1b" "E",
                                                   "\x1b.@1000;0:", "\x1b%-12345X@PJL EOJ\n"};
            f += kEscapes[pick(0, 6)];
        } else if (kind <= 86) {
            f += "SM" + std::string(1, static_cast<char>(pick(33, 126))) + ";";
        } else if (kind <= 87) {
            f += telling_job_lines_ ? "@PJL COMMENT PD" + number() + "," + number() + ";\n"
                                    : std::string("@PJL SET RESOLUTION=600\n");
        } else if (kind <= 88) {
            // Any byte value can appear, NUL and escape included.
            f += static_cast<char>(pick(0, 255));  // a stray byte
        } else if (kind <= 89) {
            f += ";:";  // the start of DMPL
            // From here on, command() calls dmpl().
            language_ = 1;
        } else if (kind <= 90) {
            f += "H1*";  // the start of Gerber
            language_ = 2;
        } else {
            f += "PD";
            pairs(f, pick(1, 30));
            f += ";";
        }
    }

    void dmpl(std::string& f) {
        const int kind = pick(1, 100);
        if (kind <= 60) {
            f += chance(50) ? "D" : "U";
            // Both the pairs and the closing mark use the random separators, so a move may end
            // with a space and not a comma.
            pairs(f, pick(1, 8));
            f += chance(50) ? "," : " ";
        } else if (kind <= 70) {
            static const char* const kSets[] = {"EC1", "EC2", "EC5", "CM", "CN", "P1", "P2", "P0", "@", "V5"};
            f += kSets[pick(0, 9)];
            f += ",";
        } else if (kind <= 78) {
            // The text is closed by "_".
            f += "S" + std::to_string(pick(1, 40)) + ",W" + std::to_string(pick(1, 40)) + ",X1,(" + text() + "_";
        } else if (kind <= 83) {
            f += "CC" + number() + "," + number() + ",C" + std::to_string(pick(1, 300)) + ",";
        } else if (kind <= 88) {
            f += "!A" + number(false) + ",";
        } else if (kind <= 92) {
            f += "ET" + std::to_string(pick(0, 12)) + ",";
        } else {
            f += "A" + number() + "," + number() + ",R" + number() + "," + number() + ",";
        }
    }

    void gerber(std::string& f) {
        static const char* const kCodes[] = {"M19*", "M15*", "M14*", "D1*", "D2*", "G70*", "G71*",
                                             "M43*", "M0*",  "Z*",   "N12*", "M40*"};
        if (chance(70)) {
            // Each axis is left out in 20 of 100 cases, so a bare "*" is also possible.
            if (chance(80)) f += "X" + number();
            if (chance(80)) f += "Y" + number();
            f += "*";
        } else {
            f += kCodes[pick(0, 11)];
        }
        if (chance(10)) f += "\n";
    }

    // Language 0 is HP-GL, 1 DMPL and 2 Gerber.
    void command(std::string& f) {
        if (language_ == 1)
            dmpl(f);
        else if (language_ == 2)
            gerber(f);
        else
            hpgl(f);
    }

    std::mt19937 random_;
    bool telling_job_lines_;
    // Set only by hpgl(), never put back.
    int language_ = 0;
    bool wide_ = false;
};

// Reading settings that change what a file gives. `processing` adds the cleaning, notches,
// punches, drill tool and tool filter.
inline void random_reading_settings(RandomPlotFile& r, bool processing) {
    // Starting from the new-installation defaults keeps any setting left by the previous file out
    // of this one. The draws then come from the file's own generator, before make() is called.
    Settings& s = cfg();
    set_new_installation_defaults(s);
    s.plotter_model = static_cast<int16_t>(r.pick(1, 6));
    s.blade_type = static_cast<uint8_t>(r.pick(0, 2));
    s.scale_plot = r.chance(20);
    s.scale_factor = r.chance(50) ? 0.5 : 1.37;
    s.marker_offset_x = r.chance(15) ? r.pick(-20, 200) : 0;
    s.marker_offset_y = r.chance(15) ? r.pick(-20, 200) : 0;
    s.use_sensor = r.chance(10);
    s.merge_nest = r.chance(15);
    // The flag is drawn even for wide files, keeping the later draws in step.
    s.split_marker = !r.wide() && r.chance(15);
    s.split_width = r.pick(50, 900);
    s.line_type_gap = static_cast<int16_t>(r.chance(70) ? r.pick(60, 400) : 0);
    s.line_type_length = static_cast<int16_t>(r.chance(70) ? r.pick(60, 400) : 0);
    s.text_height = static_cast<int16_t>(r.chance(15) ? r.pick(1, 20) : 0);
    s.drill_hole_size = static_cast<int16_t>(r.pick(0, 12));
    s.very_close_removal = r.chance(15);
    s.very_close_distance = static_cast<int16_t>(r.pick(1, 40));
    s.knife_lift_remove = r.chance(15);
    s.marker_space = r.pick(0, 20);
    // When processing is false the draws below are skipped. The writing settings and the file are
    // then drawn from an earlier point in the stream, so the same seed gives a different file than
    // with processing.
    if (!processing) return;
    s.point_removal = r.chance(25);
    s.point_removal_distance = static_cast<int16_t>(r.pick(10, 400));
    s.point_removal_angle_limit = static_cast<int16_t>(r.pick(5, 60));
    s.redundant_points_remove = r.chance(20);
    s.remove_line_notch = r.chance(20);
    s.replace_line_notches = r.chance(50);
    s.notch_replace_at_end = r.chance(50);
    s.substitute_punch = static_cast<uint8_t>(r.chance(30) ? r.pick(1, 2) : 0);
    s.remove_cross_in_drill = r.chance(50);
    s.punch_cross_style = r.chance(30);
    s.no_punch = r.chance(20);
    s.change_drill_tool = r.chance(15);
    s.display_tool_only = static_cast<int16_t>(r.chance(10) ? r.pick(1, 3) : 0);
    // This value is kept on the reader, not in Settings; when processing is false it keeps
    // whatever value it had before.
    plotfiles::reader().pads_text_punch = r.chance(8);
}

// Writing settings, and the viewer's values the writer reads (no viewer is open).
inline void random_writing_settings(RandomPlotFile& r) {
    Settings& s = cfg();
    // Only the third tool number is drawn; pen and knife stay at 2 and 1 in every file.
    s.pen_tool_number = 2;
    s.knife_tool_number = 1;
    s.no_tool_number = static_cast<uint8_t>(r.pick(0, 3));
    s.motion_optimize = r.chance(15);
    s.pen_before_knife = r.chance(15);
    s.autofeed_inkjet_head = r.chance(5);
    s.top_pen_speed = static_cast<int16_t>(r.chance(20) ? r.pick(1, 30) : 0);
    s.curve_speed = static_cast<int16_t>(r.chance(20) ? r.pick(1, 30) : 0);
    s.frame_break_length = r.pick(2000, 40000);
    // Fixed at 1 and 0 for every file.
    s.xadjust_factor = 1.0;
    s.skew_error = 0.0;
    auto& links = plotfiles::writer_links();
    // 255 asks for frame breaks of the length drawn above; frames_made is cleared so the count
    // starts from zero.
    links.unlinked.frame_break = r.chance(40) ? 255 : 0;
    links.unlinked.start_point = r.chance(10) ? r.pick(1, 2) : 0;
    links.unlinked.frames_made = 0;
    links.unlinked.sp_keep = 100;
    links.unlinked.last_in_queue = static_cast<uint8_t>(r.pick(0, 1));
    links.unlinked.frame_break_internal = static_cast<uint8_t>(r.pick(0, 1));
}

// FNV-1a, 64 bits.
inline uint64_t digest(const std::string& bytes, uint64_t h = 14695981039346656037ull) {
    // Each byte is xor-ed into h and the product wraps modulo 2^64. Passing an earlier result as h
    // continues the digest over more bytes.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The stored vectors: command code, x and y of each.
inline uint64_t stored_digest() {
    const auto& store = plotfiles::vector_store();
    uint64_t h = 14695981039346656037ull;
    for (int32_t i = 0; i < store.vector_count; ++i) {
        // Each vector adds 12 bytes to the digest: 4 each for command, x and y.
        const auto& v = store.at(i);
        // x and y pass through uint32_t first, so a negative coordinate adds its two's-complement
        // bytes: -1 gives four bytes of ff.
        for (uint64_t field : {uint64_t{v.command}, uint64_t(uint32_t(v.x)), uint64_t(uint32_t(v.y))})
            for (int b = 0; b < 4; ++b) h = (h ^ ((field >> (8 * b)) & 0xff)) * 1099511628211ull;
    }
    // The bytes are taken by shifts, low byte first, and not from memory. The result is the same
    // as digest() over those bytes, whatever the machine's byte order.
    return h;
}

}  // namespace plotfiles_test
