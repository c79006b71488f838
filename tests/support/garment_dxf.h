// DXF text written the way pattern CAD systems export garment pieces (AAMA/ASTM style, R12):
// a header, a layer table, one BLOCK per piece holding its outline as a POLYLINE of VERTEX
// entities, an internal line, a grain line, piece texts (some with commas) and drill POINTs, and
// the entities section inserting every block at 0,0 after the file's units text.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace garment {

// One group code and its value, the code right-aligned in three places as R12 writers do.
class DxfText {
public:
    DxfText& operator()(int code, const std::string& value) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d\r\n", code);
        text_ += number;
        text_ += value;
        text_ += "\r\n";
        return *this;
    }
    DxfText& operator()(int code, double value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.4f", value);
        return (*this)(code, std::string(number));
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

struct Options {
    int pieces = 4;
    int outline_points = 40;               // vertices of each outline, the first not repeated
    std::string units_text = "Units: METRIC";  // empty: the file does not say
    int insunits = -1;                     // $INSUNITS in the header; -1: not written
    double unit_mm = 1.0;                  // millimetres per drawing unit
};

// The outline of piece p: an irregular closed shape (mm), vertex i of n.
inline void outline_point(int p, int i, int n, double& x, double& y) {
    const double a = 2 * 3.14159265358979 * i / n;
    const double cx = 300 + (p % 8) * 650.0, cy = 350 + (p / 8) * 700.0;
    const double wobble = 1 + 0.08 * std::sin(5 * a + p);
    x = cx + 280 * wobble * std::cos(a);
    y = cy + 320 * wobble * std::sin(a);
}

// How piece p closes its outline: the closed flag, the closed flag with linetype generation (129),
// or (as many exporters do) an open polyline whose last vertex repeats the first.
inline int outline_flags(int p) { return p % 3 == 0 ? 1 : p % 3 == 1 ? 129 : 0; }

inline std::string make(const Options& o) {
    DxfText d;
    const double u = 1 / o.unit_mm;
    d(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1009");
    if (o.insunits >= 0) d(9, "$INSUNITS")(70, std::to_string(o.insunits));
    d(9, "$EXTMIN")(10, 0.0)(20, 0.0)(9, "$EXTMAX")(10, 5500 * u)(20, 3000 * u)(0, "ENDSEC");
    d(0, "SECTION")(2, "TABLES")(0, "TABLE")(2, "LAYER")(70, "5");
    for (const char* layer : {"1", "7", "8", "13", "LINE"}) d(0, "LAYER")(2, layer)(70, "0")(62, "7")(6, "CONTINUOUS");
    d(0, "ENDTAB")(0, "ENDSEC");

    d(0, "SECTION")(2, "BLOCKS");
    for (int p = 0; p < o.pieces; ++p) {
        const std::string name = "PIECE" + std::to_string(p + 1);
        d(0, "BLOCK")(8, "1")(2, name)(70, "0")(10, 0.0)(20, 0.0)(30, 0.0)(3, name);
        d(0, "POLYLINE")(8, "1")(66, "1")(70, std::to_string(outline_flags(p)))(10, 0.0)(20, 0.0)(30, 0.0);
        const int n = o.outline_points;
        for (int i = 0; i <= n; ++i) {
            if (i == n && outline_flags(p) != 0) break;
            double x, y;
            outline_point(p, i % n, n, x, y);
            d(0, "VERTEX")(8, "1")(10, x * u)(20, y * u)(30, 0.0);
        }
        d(0, "SEQEND")(8, "1");
        double cx, cy;
        outline_point(p, 0, 4, cx, cy);
        cx -= 280;
        // An internal line, open, on layer 8.
        d(0, "POLYLINE")(8, "8")(66, "1")(70, "0")(10, 0.0)(20, 0.0);
        for (int i = 0; i < 3; ++i) d(0, "VERTEX")(8, "8")(10, (cx - 150 + 100 * i) * u)(20, (cy + 150 + 20 * i) * u);
        d(0, "SEQEND")(8, "8");
        // The grain line, and the piece's texts.
        d(0, "LINE")(8, "7")(10, (cx - 200) * u)(20, cy * u)(30, 0.0)(11, (cx + 200) * u)(21, cy * u)(31, 0.0);
        const char* texts[] = {"Piece Name: FRONT", "Size: 10,12", "Quantity: 2", "Annotation: seam 1,5 cm, notch"};
        int line = 0;
        for (const char* t : texts) {
            std::string value = t;
            if (line == 0) value += " " + std::to_string(p + 1);
            d(0, "TEXT")(8, "1")(10, (cx - 150) * u)(20, (cy - 60 - 20 * line) * u)(40, 8 * u)(1, value);
            ++line;
        }
        d(0, "POINT")(8, "13")(10, (cx + 120) * u)(20, (cy - 100) * u);
        d(0, "ENDBLK")(8, "1");
    }
    d(0, "ENDSEC");

    d(0, "SECTION")(2, "ENTITIES");
    if (!o.units_text.empty()) d(0, "TEXT")(8, "1")(10, 0.0)(20, 0.0)(40, 2.5 * u)(1, o.units_text);
    for (int p = 0; p < o.pieces; ++p)
        d(0, "INSERT")(8, "1")(2, "PIECE" + std::to_string(p + 1))(10, 0.0)(20, 0.0)(30, 0.0);
    d(0, "ENDSEC")(0, "EOF");
    return d.text();
}

}  // namespace garment
