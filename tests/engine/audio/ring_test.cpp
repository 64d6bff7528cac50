/*
 * Feeds a stereo ring with frames whose samples carry their own index, so a lost, repeated or
 * reordered frame shows up as a wrong number. Write and Read count in frames, not floats, and may
 * handle fewer than asked, so the tests go on from the returned count. The last test runs a writer
 * and a reader thread against one ring.
 */
#include "engine/audio/audio_ring.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace sky::test {
namespace {

// Frame k is the pair k, -k, so swapped channels show up too: Frames(3, 2) gives 3, -3, 4, -4.
std::vector<float> Frames(int first, int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.insert(v.end(), {static_cast<float>(first + i), -static_cast<float>(first + i)});
    return v;
}

TEST(AudioRing, RoundsCapacityUpAndRefusesWhatDoesNotFit) {
    AudioRing r(100);
    EXPECT_EQ(r.capacity(), 128);
    const auto in = Frames(0, 200);
    // The ring takes the 128 frames that fit and reports that count instead of refusing the whole
    // block.
    EXPECT_EQ(r.Write(in.data(), 200), 128);
    EXPECT_EQ(r.size(), 128);
    EXPECT_EQ(r.Write(in.data(), 1), 0);
}

TEST(AudioRing, KeepsFrameOrderAcrossTheWrap) {
    AudioRing r(64);
    std::vector<float> out(2 * 64);
    int next = 0, expect = 0;
    for (int round = 0; round < 50; ++round) {
        // Writes of 7 to 29 frames against reads of up to 5 to 35 keep shifting where the wrap
        // falls inside a block.
        const int n = 7 + round % 23;
        const auto in = Frames(next, n);
        next += r.Write(in.data(), n);
        const int got = r.Read(out.data(), 5 + round % 31);
        for (int i = 0; i < got; ++i) {
            ASSERT_EQ(out[static_cast<size_t>(2 * i)], static_cast<float>(expect));
            ASSERT_EQ(out[static_cast<size_t>(2 * i + 1)], -static_cast<float>(expect));
            ++expect;
        }
    }
    EXPECT_EQ(r.size(), next - expect);
}

TEST(AudioRing, AProducerAndAConsumerThreadSeeEveryFrameOnce) {
    AudioRing r(256);
    // Frame numbers stay far below 2^24, so a float holds each one exactly and != is a fair
    // comparison.
    constexpr int kTotal = 200000;
    std::thread consumer([&] {
        std::vector<float> out(2 * 64);
        int expect = 0;
        while (expect < kTotal) {
            const int got = r.Read(out.data(), 64);
            for (int i = 0; i < got; ++i) {
                if (out[static_cast<size_t>(2 * i)] != static_cast<float>(expect)) {
                    ADD_FAILURE() << "frame " << expect << " read as " << out[static_cast<size_t>(2 * i)];
                    return;
                }
                ++expect;
            }
        }
    });
    int next = 0;
    while (next < kTotal) {
        // The last batch is cut to what is left, so the reader drains the ring to exactly 0.
        const auto in = Frames(next, std::min(50, kTotal - next));
        next += r.Write(in.data(), static_cast<int>(in.size() / 2));
    }
    consumer.join();
    EXPECT_EQ(r.size(), 0);
}

}  // namespace
}  // namespace sky::test
