#pragma once
// The analytics hook's memory. Nothing leaves the device: named events are only kept here, in a bounded
// record (the oldest go first when it is full) that tests and the debug overlay read.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct AnalyticsEvent {
    std::string name;
    std::string screen;  // SetEventWithParam only
    int value = 0;
    bool hasValue = false;
};

class AnalyticsRecord {
public:
    // Events kept; older ones are dropped first.
    static constexpr size_t kCapacity = 256;

    static void Add(std::string_view name);
    static void Add(std::string_view screen, std::string_view name, int value);
    // Return the kept events, oldest first.
    static const std::deque<AnalyticsEvent>& Events();
    // Return the kept event names, oldest first.
    static std::vector<std::string> Names();
    // Return how many kept events carry this name.
    static int Count(std::string_view name);
    // Return how many events were recorded since the last reset, dropped ones included.
    static size_t Total();
    static void Clear();
};

}  // namespace sky
