// The DXF reader: lines, polylines and texts of a DXF drawing become vectors in plotter units.
// Pattern CAD systems write their pieces as R12 blocks of POLYLINE/VERTEX entities with TEXT
// annotations (AAMA/ASTM garment DXF); other writers use LINE, LWPOLYLINE and MTEXT, with subclass
// markers between the codes. The file is read as pairs of a group code line and a value line, each
// value its whole line (a text may hold commas); an entity runs from its code 0 line to the next.
// Other content (header, tables, block headers, inserts, other entities) is passed over.
#include "plotfiles/dxf_reader.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/convert.h"
#include "plotfiles/reader.h"

namespace plotfiles {

namespace {

// Plotter units per DXF unit.
constexpr int32_t kMillimetres = 40, kCentimetres = 400, kInches = 1016;

struct Pair {
    int code;
    std::string_view value;
};

std::string_view trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// The group code / value pairs of the text; lines end at CR LF, LF or CR.
class Pairs {
public:
    explicit Pairs(std::string_view text) : text_(text) {}
    bool next(Pair& pair) {
        if (at_ >= text_.size()) return false;
        pair.code = code_of(line());
        pair.value = line();
        return true;
    }

private:
    std::string_view line() {
        const size_t start = at_, n = text_.size();
        size_t end = start;
        while (end < n && text_[end] != '\n' && text_[end] != '\r') ++end;
        at_ = end;
        if (at_ < n && text_[at_] == '\r') ++at_;
        if (at_ < n && text_[at_] == '\n') ++at_;
        return text_.substr(start, end - start);
    }
    // A code line that is no number gives -1: that pair is passed over.
    static int code_of(std::string_view line) {
        line = trimmed(line);
        int code = -1;
        auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), code);
        return error == std::errc() && end == line.data() + line.size() ? code : -1;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// A number value; what is not a plain decimal number is read as its leading number.
double number(std::string_view value) {
    std::string_view v = trimmed(value);
    const char* begin = v.data();
    const char* end = v.data() + v.size();
    if (begin != end && *begin == '+') ++begin;
    double d = 0;
    auto [stop, error] = std::from_chars(begin, end, d);
    if (error == std::errc() && stop == end && std::isfinite(d)) return d;
    return platform::Val(value);
}

// A small whole number (flags, attachment); one out of range counts as 0.
int whole(std::string_view value) {
    const double d = platform::round_half_even(number(value));
    return d >= -32768 && d <= 32767 ? static_cast<int>(d) : 0;
}

bool same_name(std::string_view value, std::string_view name) {
    value = trimmed(value);
    if (value.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = value[i] >= 'a' && value[i] <= 'z' ? static_cast<char>(value[i] - 'a' + 'A') : value[i];
        if (c != name[i]) return false;
    }
    return true;
}

// "Units: ENGLISH" or "UNITS: METRIC", as garment exporters declare the units of the pieces;
// 0 for any other text.
int32_t units_of_text(std::string_view text) {
    std::string t = platform::to_upper_ascii(trimmed(text));
    std::string_view v = t;
    if (v.substr(0, 5) != "UNITS") return 0;
    v = trimmed(v.substr(5));
    if (v.empty() || v.front() != ':') return 0;
    v = trimmed(v.substr(1));
    return v == "ENGLISH" ? kInches : v == "METRIC" ? kMillimetres : 0;
}

int32_t units_of_header(int code) {
    switch (code) {
    case 1: return kInches;
    case 4: return kMillimetres;
    case 5: return kCentimetres;
    default: return 0;
    }
}

enum class Kind { Other, Line, LwPolyline, Polyline, Vertex, SeqEnd, Text, MText, Eof };

Kind kind_of(std::string_view name) {
    static constexpr std::pair<const char*, Kind> kNames[] = {
        {"VERTEX", Kind::Vertex}, {"LINE", Kind::Line},   {"LWPOLYLINE", Kind::LwPolyline},
        {"POLYLINE", Kind::Polyline}, {"SEQEND", Kind::SeqEnd}, {"TEXT", Kind::Text},
        {"MTEXT", Kind::MText},   {"EOF", Kind::Eof},
    };
    for (const auto& [text, kind] : kNames)
        if (same_name(name, text)) return kind;
    return Kind::Other;
}

// The text without MTEXT's leading format codes ("{\fArial;HELLO}" is HELLO).
std::string_view without_format(std::string_view text) {
    if (text.empty() || text.front() != '{') return text;
    const size_t semicolon = text.find(';');
    if (semicolon != std::string_view::npos) text.remove_prefix(semicolon + 1);
    if (!text.empty()) text.remove_suffix(1);
    return text;
}

// The nearest of the four directions the stroke font draws in, 0 to 270.
int16_t quarter_of(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    double q = std::fmod(std::round(degrees / 90), 4);
    if (q < 0) q += 4;
    return static_cast<int16_t>(q * 90);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

class DxfReader {
public:
    explicit DxfReader(Reader& reader) : r_(reader), s_(reader.s_) {}

    void read(std::string_view text, const std::string& path) {
        if (text.substr(0, 18) == "AutoCAD Binary DXF") {
            r_.refuse_file("File " + path + " is a binary DXF file and cannot be read: save it as a text (ASCII) DXF");
            return;
        }
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        if (!declared_units(text)) {
            r_.refuse_file("File " + path + " is not a DXF drawing and cannot be plotted");
            return;
        }
        r_.store_command(cmd::SP, 1);
        draw(text);
        r_.end_of_file_steps();
        r_.show_info(InfoLabel::Format, "DXF");
    }

private:
    struct Entity {
        std::vector<double> xs, ys;  // codes 10 to 19 and 20 to 29, in the order read
        std::string_view text;       // 1
        std::string chunks;          // 3: the start of a long MTEXT
        double height = 0;           // 40
        double angle = 0;            // 50
        int attachment = 4;          // 71
        int flags = 0;               // 70
        void clear() {
            xs.clear();
            ys.clear();
            text = {};
            chunks.clear();
            height = angle = 0;
            attachment = 4;
            flags = 0;
        }
        size_t points() const { return std::min(xs.size(), ys.size()); }
    };

    // The vertices of an old-style POLYLINE, joined up to its SEQEND.
    struct Sequence {
        bool open = false, closed = false;
        int count = 0;
        double first_x = 0, first_y = 0;
    };

    // Looks for the units the file declares: the header's $INSUNITS (1 inch, 4 mm, 5 cm), else a
    // units text of a garment exporter, which may stand after the pieces; millimetres when neither
    // says. False when the file holds no entity at all: it is no DXF.
    bool declared_units(std::string_view text) {
        Pairs pairs(text);
        Pair p;
        Kind kind = Kind::Other;
        std::string_view variable;
        int32_t header = 0, annotation = 0;
        bool entities = false;
        while (pairs.next(p)) {
            if (p.code == 0) {
                entities = true;
                kind = kind_of(p.value);
                if (kind == Kind::Eof) break;
            } else if (p.code == 9) {
                variable = trimmed(p.value);
            } else if (p.code == 70 && variable == "$INSUNITS") {
                header = units_of_header(whole(p.value));
                variable = {};
            } else if (p.code == 1 && annotation == 0 && (kind == Kind::Text || kind == Kind::MText)) {
                annotation = units_of_text(p.value);
            }
        }
        scale_ = header != 0 ? header : annotation != 0 ? annotation : kMillimetres;
        return entities;
    }

    void draw(std::string_view text) {
        Pairs pairs(text);
        Pair p;
        Kind kind = Kind::Other;
        while (pairs.next(p) && !r_.must_stop()) {
            if (p.code == 0) {
                finish(kind);
                kind = kind_of(p.value);
                e_.clear();
                if (kind == Kind::Eof) break;  // anything after it is no part of the drawing
            } else if (kind != Kind::Other) {
                collect(p);
            }
        }
        if (kind != Kind::Eof) finish(kind);
        end_sequence();
    }

    void collect(const Pair& p) {
        const int c = p.code;
        if (c >= 10 && c <= 19) {
            e_.xs.push_back(number(p.value));
        } else if (c >= 20 && c <= 29) {
            e_.ys.push_back(number(p.value));
        } else if (c == 1) {
            e_.text = p.value;
        } else if (c == 3) {
            e_.chunks.append(p.value);
        } else if (c == 40) {
            e_.height = number(p.value);
        } else if (c == 50) {
            e_.angle = number(p.value);
        } else if (c == 70) {
            e_.flags = whole(p.value);
        } else if (c == 71) {
            e_.attachment = whole(p.value);
        }
    }

    void finish(Kind kind) {
        if (r_.must_stop()) return;
        switch (kind) {
        case Kind::Vertex:
            // A spline's frame points are no part of the curve drawn through them.
            if ((e_.flags & 16) == 0) add_vertex();
            return;
        case Kind::Line:
        case Kind::LwPolyline:
            end_sequence();
            draw_path();
            return;
        case Kind::Polyline:
            end_sequence();
            sequence_ = Sequence{true, (e_.flags & 1) != 0, 0, 0, 0};
            return;
        case Kind::Text:
        case Kind::MText:
            end_sequence();
            draw_text(kind == Kind::MText);
            return;
        default:
            end_sequence();
            return;
        }
    }

    // A pen-up to the first point and pen-downs through the others; closed (bit 1 of the flags)
    // back to the first.
    void draw_path() {
        const size_t n = e_.points();
        if (n == 0) return;
        add_point(cmd::PU, e_.xs[0], e_.ys[0]);
        for (size_t i = 1; i < n && !r_.must_stop(); ++i) add_point(cmd::PD, e_.xs[i], e_.ys[i]);
        if ((e_.flags & 1) != 0) add_point(n >= 2 ? cmd::PD : cmd::PU, e_.xs[0], e_.ys[0]);
    }

    void add_vertex() {
        if (e_.points() == 0) return;
        const double x = e_.xs[0], y = e_.ys[0];
        if (!sequence_.open) sequence_ = Sequence{true, false, 0, 0, 0};  // a vertex without its polyline
        if (sequence_.count == 0) {
            sequence_.first_x = x;
            sequence_.first_y = y;
        }
        add_point(sequence_.count == 0 ? cmd::PU : cmd::PD, x, y);
        ++sequence_.count;
    }

    void end_sequence() {
        if (!sequence_.open) return;
        if (sequence_.closed && sequence_.count >= 1)
            add_point(sequence_.count >= 2 ? cmd::PD : cmd::PU, sequence_.first_x, sequence_.first_y);
        sequence_ = Sequence{};
    }

    // A DXF point in plotter units (rounded down), scaled by the user scale.
    void to_plotter(double x, double y, int32_t& px, int32_t& py) {
        px = floor_units(x);
        py = floor_units(y);
        if (s_.scale_plot == 1) {
            px = r_.to_coord(px * s_.scale_factor);
            py = r_.to_coord(py * s_.scale_factor);
        }
    }

    int32_t floor_units(double v) {
        const double f = std::floor(v * scale_);
        if (!(f >= INT32_MIN && f <= INT32_MAX)) {
            r_.coordinates_overflowed = true;
            return 0;
        }
        return static_cast<int32_t>(f);
    }

    void add_point(Cmd command, double x, double y) {
        int32_t px = 0, py = 0;
        to_plotter(x, y, px, py);
        r_.relative_mode = 0;
        r_.param_x = px;
        r_.param_y = py;
        r_.update_position_and_extents();
        r_.offset_point(px, py);
        r_.add_vector(command, px, py);
    }

    // The text is drawn in the stroke font from its insertion point, like its piece: scaled and
    // offset with the drawing, so that it stays on the piece it names.
    void draw_text(bool mtext) {
        if (e_.points() == 0) return;
        const double height = e_.height * scale_ / kMillimetres;
        r_.char_width = r_.to_coord(height * 6.6 * 0.67);
        r_.char_height = r_.to_coord(height * 6.6);
        int32_t x0 = 0, y0 = 0;
        to_plotter(e_.xs[0], e_.ys[0], x0, y0);
        const int16_t direction = text_direction(mtext);
        if (e_.attachment == 1) {  // top left: the first line hangs below the point
            const int64_t drop = int64_t{4} * r_.char_height;
            if (direction <= 45)
                y0 = r_.checked(y0 - drop);
            else
                x0 = r_.checked(x0 + drop);
        }
        r_.offset_point(x0, y0);
        r_.label_direction = direction;
        r_.label_start_x = x0;
        r_.label_start_y = y0;
        r_.label_origin_set = 1;
        if (mtext && !e_.chunks.empty()) {
            const std::string whole_text = e_.chunks + std::string(e_.text);
            r_.draw_label_text(without_format(whole_text));
        } else {
            r_.draw_label_text(without_format(e_.text));
        }
    }

    // TEXT turns by its rotation (50); MTEXT by its direction vector (11, 21) when it has one.
    int16_t text_direction(bool mtext) const {
        if (mtext && e_.points() >= 2 && (e_.xs[1] != 0 || e_.ys[1] != 0))
            return quarter_of(std::atan2(e_.ys[1], e_.xs[1]) * 180 / kPi);
        return quarter_of(e_.angle);
    }

    Reader& r_;
    const Settings& s_;
    int32_t scale_ = kMillimetres;
    Entity e_;
    Sequence sequence_;
};

void Reader::read_dxf_file(const std::string& path) {
    show_info(InfoLabel::Format, "None");
    read_whole_file(path, true, [this, &path](std::string_view bytes) { DxfReader(*this).read(bytes, path); });
}

}  // namespace plotfiles
