// The readers of what the scanner and the digitiser send, on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/second_port.h"
#include "scanner/packets.h"
#include "scanner/records.h"

namespace {

// A record that scan_point rejects shows as "dropped", so tests see kept and rejected records in
// order.
std::vector<std::string> lines_of(const std::vector<ScanRecord>& records) {
    std::vector<std::string> out;
    for (const ScanRecord& r : records) {
        auto p = scan_point(r);
        out.push_back(p ? scan_file_line(*p) : "dropped");
    }
    return out;
}

std::vector<std::string> texts_of(const std::vector<DigitiserInput>& inputs) {
    std::vector<std::string> out;
    for (const DigitiserInput& in : inputs) out.push_back(in.text);
    return out;
}

}  // namespace

TEST(ScanRecords, RecordsBecomeScanFileLinesWithTheLastDigitOfTheCode) {
    RecordAssembler a;
    // The code keeps its last digit (12 becomes 2), x is multiplied by 8 and y by 10 (150 gives
    // 1200, 45 gives 450); a bare "\n" also ends a record.
    auto records = a.take("1,150,45\r\n12,3,4\r\n5,11,21\n", 0);
    EXPECT_EQ(lines_of(records), (std::vector<std::string>{"1,1200,450\r\n", "2,24,40\r\n", "5,88,210\r\n"}));
    EXPECT_FALSE(a.partial());
}

TEST(ScanRecords, ARecordSplitAcrossChunksIsCompletedByTheNextOnes) {
    const std::string stream = "1,10,20\r\n1,-3,7\r\n5,11,21\r\n";
    // Every pair of cuts with cut1 ≤ cut2, including empty parts and cuts inside "\r\n", must give
    // the same three lines; −3 scales to −24.
    for (size_t cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (size_t cut2 = cut1; cut2 <= stream.size(); ++cut2) {
            RecordAssembler a;
            std::vector<std::string> got;
            for (auto part : {stream.substr(0, cut1), stream.substr(cut1, cut2 - cut1), stream.substr(cut2)})
                for (const std::string& l : lines_of(a.take(part, 5))) got.push_back(l);
            EXPECT_EQ(got, (std::vector<std::string>{"1,80,200\r\n", "1,-24,70\r\n", "5,88,210\r\n"}))
                << "cut at " << cut1 << " and " << cut2;
        }
    }
}

TEST(ScanRecords, NoiseAndStaleOrOverlongPartsAreDropped) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int64_t>> chunks;  // bytes and when they came
        std::vector<std::string> lines;
    };
    // A part waits kStaleMs for its rest: arriving exactly then it is joined, one later it is
    // discarded. A line with no numeric code gives no record at all, while one with a bad value
    // gives a record that scan_point rejects. An empty value reads as 0, and 268435455 × 8 =
    // 2147483640 is kept, just under 2147483647.
    const Case cases[] = {
        {"a blank line", {{"\r\n1,1,1\r\n", 0}}, {"1,8,10\r\n"}},
        {"a code that is not a number", {{"\x99\x0a\x02,1\r\nA,1,1\r\n1,1,1\r\n", 0}}, {"1,8,10\r\n"}},
        {"a part whose rest never came",
         {{"1,10,", 0}, {"5,1,1\r\n", 0 + RecordAssembler::kStaleMs + 1}},
         {"5,8,10\r\n"}},
        {"a part continued in time", {{"1,10,", 0}, {"20\r\n", RecordAssembler::kStaleMs}}, {"1,80,200\r\n"}},
        {"a line longer than any record",
         {{std::string(200, '1') + "\r\n1,2,3\r\n", 0}},
         {"1,16,30\r\n"}},
        {"a value that is not a number", {{"1,1\x99\x02,1\r\n1,,7\r\n", 0}}, {"dropped", "1,0,70\r\n"}},
        {"a value the scan file cannot hold", {{"1,999999999999,1\r\n1,268435455,1\r\n", 0}},
         {"dropped", "1,2147483640,10\r\n"}},
    };
    for (const Case& c : cases) {
        RecordAssembler a;
        std::vector<std::string> got;
        for (const auto& [bytes, at] : c.chunks)
            for (const std::string& l : lines_of(a.take(bytes, at))) got.push_back(l);
        EXPECT_EQ(got, c.lines) << c.what;
    }
}

TEST(ScanFile, LinesAreReadBackAndMalformedOnesSkipped) {
    // Only three-field numeric lines are kept: lines with fewer or more fields, text, a blank line
    // and a code of 300 are skipped, while a space before a value is accepted.
    auto points = read_scan_points("1,80,200\r\n5,88,210\r\nrubbish\r\n1,2\r\n1,2,3,4\r\n300,1,1\r\n\r\n1,-8, 16\r\n");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 80);
    EXPECT_EQ(points[1].code, 5);
    EXPECT_EQ(points[2].x, -8);
    EXPECT_EQ(points[2].y, 16);
}

TEST(DigitiserPackets, APacketGivesButtonXAndYInTheButtonsColour) {
    PacketDecoder d;
    // One packet gives the button, x and y, is marked to be drawn, and takes its button's colour.
    auto in = d.take(std::string("\x99\x0a\x02\x14\x01"), 2);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].text, "1,264,147");
    EXPECT_TRUE(in[0].draw);
    EXPECT_EQ(in[0].x, 264);
    EXPECT_EQ(in[0].y, 147);
    EXPECT_EQ(in[0].color, 0xFF0000);
}

TEST(DigitiserPackets, RepeatsAreDroppedAndEveryPacketOfAChunkIsTaken) {
    using emulator::digitiser_packet;
    PacketDecoder d;
    // A packet equal to the one before is dropped, even across take calls; the same point with
    // another button is kept, and button 130 gives an empty button field and colour 0.
    std::string chunk = digitiser_packet(153, 264, 147) + digitiser_packet(153, 264, 147) +
                        digitiser_packet(154, 264, 147) + digitiser_packet(130, 1, 2) + digitiser_packet(156, 0, 0);
    auto in = d.take(chunk, 2);
    EXPECT_EQ(texts_of(in), (std::vector<std::string>{"1,264,147", "2,264,147", ",1,2", "4,0,0"}));
    EXPECT_EQ(in[1].color, 0xFFFFFF);
    EXPECT_EQ(in[2].color, 0);
    EXPECT_EQ(in[3].color, 0x00FF00);
    EXPECT_TRUE(d.take(digitiser_packet(156, 0, 0), 2).empty()) << "the same press again";
}

TEST(DigitiserPackets, FourBytesWaitForTheFifthAndAPacketCutShortIsDropped) {
    using emulator::digitiser_packet;
    PacketDecoder d;
    std::string p = digitiser_packet(155, 300, 400);
    EXPECT_TRUE(d.take(p.substr(0, 4), 2).empty());
    EXPECT_EQ(texts_of(d.take(p.substr(4), 2)), (std::vector<std::string>{"3,300,400"}));
    // Noise, then a packet whose last two bytes were lost, then a whole one.
    std::string broken = "\x01\x02" + digitiser_packet(153, 5, 6).substr(0, 3) + digitiser_packet(154, 7, 8);
    EXPECT_EQ(texts_of(d.take(broken, 2)), (std::vector<std::string>{"2,7,8"}));
}

TEST(DigitiserPackets, TheTextFormIsShownWithoutALine) {
    PacketDecoder d;
    // The "12" before the letter gives nothing, and "A100," waits for its y in the next call; text
    // records are not drawn, and a long run with no separator gives no record.
    auto in = d.take("12A100,", 0);
    EXPECT_TRUE(in.empty());
    in = d.take("200,B5,6\r\n", 0);
    EXPECT_EQ(texts_of(in), (std::vector<std::string>{"A,100,200", "B,5,6"}));
    EXPECT_FALSE(in[0].draw);
    EXPECT_TRUE(d.take(std::string(500, 'Z'), 0).empty()) << "no record in a long run without separators";
}
