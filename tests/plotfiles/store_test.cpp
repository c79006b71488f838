/*
 * Exercises the reader's vector road and the vector store beneath it. through_road pushes moves
 * straight into add_vector and reads them back with stored(), so each case shows what the road
 * keeps, thins, shifts or holds back before the store sees it. The other tests drive the store
 * directly through store_vector and next_vector, or fill it from a whole stream through
 * read_stream to reach its capacity and its refusal of a larger file. Each test builds its own
 * TestRuntime before it touches reader(), vector_store(), cfg() or window_links().
 */
#include <gtest/gtest.h>

#include "plotfiles/reader.h"
#include "reading.h"

using namespace plotfiles;
using namespace plotfiles_test;

namespace {
struct Move {
    const char* command;
    int32_t x, y;
};
// Moves go in one by one with no end-of-file step, so a pen-up still held back at the end never
// reaches the store: PU1,1 then PU2,2 stores only PU,1,1.
Records through_road(std::initializer_list<Move> moves) {
    auto& r = reader();
    for (const auto& m : moves) r.add_vector(command_code(m.command), m.x, m.y);
    return stored();
}
}  // namespace

TEST(VectorRoad, ThinsRunsOfPenUpsAndDropsRepeats) {
    struct Case {
        const char* what;
        std::initializer_list<Move> moves;
        Records want;
    } cases[] = {
        {"a run of pen-ups keeps its first and last",
         {{"PU", 1, 1}, {"PU", 2, 2}, {"PU", 3, 3}, {"PD", 4, 4}},
         {"PU,1,1", "PU,3,3", "PD,4,4"}},
        {"two pen-ups stay two", {{"PU", 1, 1}, {"PU", 2, 2}, {"PD", 3, 3}}, {"PU,1,1", "PU,2,2", "PD,3,3"}},
        {"any other command releases the held pen-up",
         {{"PU", 1, 1}, {"PU", 2, 2}, {"PU", 3, 3}, {"PU", 4, 4}, {"SP", 2, 0}},
         {"PU,1,1", "PU,4,4", "SP,2,0"}},
        {"a run that ends the input keeps its held move back", {{"PU", 1, 1}, {"PU", 2, 2}}, {"PU,1,1"}},
        {"an exact repeat is dropped", {{"PD", 5, 5}, {"PD", 5, 5}}, {"PD,5,5"}},
        {"the same point with another command is kept", {{"PU", 5, 5}, {"PD", 5, 5}}, {"PU,5,5", "PD,5,5"}},
    };
    for (const auto& c : cases) {
        TestRuntime rt;
        EXPECT_EQ(through_road(c.moves), c.want) << c.what;
    }
}

TEST(VectorRoad, MergeOffsetsAndTheMeasuringPass) {
    TestRuntime rt;
    auto& r = reader();
    r.merge_offset_x = 1000;  // added whether merge/nest is on or not
    r.add_vector(cmd::PD, 10, 20);
    EXPECT_EQ(stored(), Records({"PD,1010,20"}));
    EXPECT_EQ(r.marker_max_x, 10);

    // With merge_nest on, the pointed-to x_merge and y_merge are added on top of merge_offset_x:
    // 30 + 1000 + 500 = 1530 and 40 + 300 = 340. marker_max_x takes 30 + 500 = 530, without the
    // merge offset.
    int32_t x_merge = 500, y_merge = 300;
    window_links().x_merge = &x_merge;
    window_links().y_merge = &y_merge;
    cfg().merge_nest = 1;
    r.add_vector(cmd::PD, 30, 40);
    EXPECT_EQ(stored().back(), "PD,1530,340");
    EXPECT_EQ(r.marker_max_x, 530);

    r.merge_pass = 0;  // the queue only measures the file
    r.add_vector(cmd::PD, 7000, 40);
    // The measuring pass stores nothing and leaves marker_max_x at 530, yet last_emitted_x still
    // follows the raw 7000.
    EXPECT_EQ(vector_store().vector_count, 2);
    EXPECT_EQ(r.marker_max_x, 530);
    EXPECT_EQ(r.last_emitted_x, 7000);
}

// A punch marker lies on its marker: it is merged with it, but never taken for a repeat.
TEST(VectorRoad, OneParameterCommandsGoStraightInAndMarkersWithTheirMarker) {
    TestRuntime rt;
    auto& r = reader();
    r.merge_offset_x = 1000;
    r.store_command(cmd::SP, 2);
    r.store_marker_vector(cmd::Punch, 5, 6);
    r.store_marker_vector(cmd::Punch, 5, 6);
    EXPECT_EQ(stored(), Records({"SP,2,0", "!*,1005,6", "!*,1005,6"}));
    EXPECT_EQ(vector_record(command_code("SP"), 2, 0), "SP,2,0");
    EXPECT_EQ(vector_record(cmd::PD, -12, 340), "PD,-12,340");
}

// After vector_read_index is rewound to 0, each next_vector call loads next_cmd, next_x and next_y
// from the record at the index and moves the index on by one.
TEST(VectorStore, NextVectorReadsBackInOrder) {
    TestRuntime rt;
    auto& s = vector_store();
    s.store_vector(cmd::PU, 1, 2);
    s.store_vector(cmd::FeedA, 2000, 0);
    s.vector_read_index = 0;
    s.next_vector();
    EXPECT_EQ(command_name(s.next_cmd), "PU");
    EXPECT_EQ(s.next_y, 2);
    s.next_vector();
    EXPECT_EQ(command_name(s.next_cmd), "!A");
    EXPECT_EQ(s.next_x, 2000);
    EXPECT_EQ(s.vector_read_index, 2);
}

namespace {
// One pen-down command with n distinct points.
std::string many_points(int32_t n) {
    // Points 1,0 to n,0 all differ, so none is dropped as a repeat; the trailing comma becomes the
    // closing ";".
    std::string text = "IN;PD";
    for (int32_t i = 1; i <= n; ++i) text += std::to_string(i) + ",0,";
    text.back() = ';';
    return text;
}
}  // namespace

TEST(VectorStore, HoldsExactlyItsCapacity) {
    TestRuntime rt;
    auto got = read_stream(rt, many_points(VectorStore::kCapacity));
    EXPECT_EQ(static_cast<int32_t>(got.size()), VectorStore::kCapacity);
    EXPECT_EQ(got.back(), "PD,2000001,0");
}

TEST(VectorStore, AFileThatNeedsMoreIsRefusedWhole) {
    TestRuntime rt;
    read_stream(rt, "IN;SP1;PD5,5;");
    ASSERT_EQ(vector_store().vector_count, 2);
    rt.host.expect_message("File C:\\marlo_plot_files\\test.plt needs more than 2000001 vectors and cannot be plotted");
    // One point more than kCapacity leaves nothing stored at all: the earlier two vectors are
    // gone, the extent is 0, and the overflow flag is clear again for the next file.
    auto got = read_stream(rt, many_points(VectorStore::kCapacity + 1));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(reader().file_extent_x, 0);
    EXPECT_FALSE(vector_store().overflowed());
    // The next file reads normally.
    EXPECT_EQ(read_stream(rt, "IN;SP1;PD5,5;"), Records({"SP,1,0", "PD,5,5"}));
}
