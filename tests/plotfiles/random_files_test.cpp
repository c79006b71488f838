// Random plot files read and written as the plot run does: what they give must not change when the
// reading and writing are made faster. The digests of the stored vectors and of the plot stream of
// each file are kept in tests/data/random_plot_digests.txt; MARLO_WRITE_RANDOM_DIGESTS=1 writes
// them anew (only when a change of what the program plots is meant). And with every processing
// step in play, the short roads of the reader give what the whole road gives, however the file is
// cut into pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "random_plot_files.h"
#include "reading.h"

using namespace plotfiles_test;

namespace {

const char* const kDigests = MARLO_SOURCE_DIR "/tests/data/random_plot_digests.txt";
constexpr int kFiles = 200;

// One file with its settings: the stored vectors, the plot stream and the messages shown, digested.
std::string digest_line(TestRuntime& rt, int index) {
    RandomPlotFile r(static_cast<uint32_t>(7000 + index));
    random_reading_settings(r, false);
    random_writing_settings(r);
    const std::string file = r.make(r.pick(5, 120));
    const size_t messages_before = rt.host.messages().size();
    plotfiles::vector_store().vector_count = 0;
    read_stream(rt, file);
    const uint64_t stored = stored_digest();
    auto& writer = plotfiles::writer();
    writer.reset_for_plot();
    const std::string stream = writer.make_plot_stream() ? writer.stream() : "";
    std::string shown;
    for (size_t k = messages_before; k < rt.host.messages().size(); ++k) shown += rt.host.messages()[k] + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %016llx %zu %016llx %016llx", index, plotfiles::vector_store().vector_count,
                  static_cast<unsigned long long>(stored), stream.size(),
                  static_cast<unsigned long long>(digest(stream)), static_cast<unsigned long long>(digest(shown)));
    return line;
}

}  // namespace

TEST(RandomPlotFiles, StoreAndStreamAreAsTheyWere) {
    TestRuntime rt;
    rt.host.allow_ok_messages(true);
    std::vector<std::string> got;
    for (int i = 0; i < kFiles; ++i) got.push_back(digest_line(rt, i));

    if (std::getenv("MARLO_WRITE_RANDOM_DIGESTS") != nullptr) {
        std::ofstream out(kDigests, std::ios::binary);
        for (const auto& line : got) out << line << "\n";
        GTEST_SKIP() << "digests written to " << kDigests;
    }
    std::ifstream in(kDigests, std::ios::binary);
    ASSERT_TRUE(in) << kDigests;
    std::vector<std::string> want;
    for (std::string line; std::getline(in, line);) want.push_back(line);
    ASSERT_EQ(want.size(), got.size());
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)]) << "file " << i;
}

namespace {

struct Read {
    std::vector<std::string> stored;
    std::vector<std::string> shown;
};

// The files read one after the other in one run (what one file leaves for the next is read too),
// each in pieces of a size that `piece` gives.
std::vector<Read> read_files(bool fast_roads, const std::function<size_t()>& piece) {
    TestRuntime rt;
    rt.host.allow_ok_messages(true);
    auto& reader = plotfiles::reader();
    std::vector<Read> reads;
    for (int i = 0; i < 150; ++i) {
        RandomPlotFile r(static_cast<uint32_t>(9000 + i), true);
        random_reading_settings(r, r.chance(60));
        const std::string file = r.make(r.pick(5, 150));
        reader.fast_roads = fast_roads;
        reader.piece_size = piece();
        plotfiles::vector_store().vector_count = 0;
        const size_t before = rt.host.messages().size();
        Read read{read_stream(rt, file), {}};
        for (size_t k = before; k < rt.host.messages().size(); ++k) read.shown.push_back(rt.host.messages()[k]);
        reads.push_back(read);
    }
    return reads;
}

}  // namespace

TEST(RandomPlotFiles, TheShortRoadsAndThePiecesGiveWhatTheWholeRoadGives) {
    std::mt19937 sizes(5);
    const auto fast = read_files(true, [&sizes] { return size_t{1} + sizes() % 23; });
    const auto whole = read_files(false, [] { return size_t{1} << 20; });
    ASSERT_EQ(fast.size(), whole.size());
    for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].stored, whole[i].stored) << "file " << i;
        EXPECT_EQ(fast[i].shown, whole[i].shown) << "file " << i;
    }
}
