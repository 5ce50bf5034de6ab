// A scanner's burst told from a person's typing by the times of the key presses alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workflows/ScanBurst.h"

namespace {

using workflows::ScanBurst;
using Kind = ScanBurst::KeyKind;

struct Key {
    Kind kind;
    quint64 time;
};

// What happened to each press, once every held one is settled: 'p' passed at once, 'd' held and
// then delivered, 'x' dropped (also a held one discarded). Keys still held at the end count as
// delivered: their time runs out.
std::string outcome(const std::vector<Key>& keys) {
    ScanBurst burst;
    std::string result;
    std::vector<std::size_t> held;
    auto settle = [&](char how) {
        for (std::size_t index : held) {
            result[index] = how;
        }
        held.clear();
    };
    for (const Key& key : keys) {
        const ScanBurst::Decision decision = burst.press(key.kind, key.time);
        if (decision.held == ScanBurst::Held::Deliver) {
            settle('d');
        } else if (decision.held == ScanBurst::Held::Discard) {
            settle('x');
        }
        result.push_back(decision.press == ScanBurst::Press::Pass   ? 'p'
                         : decision.press == ScanBurst::Press::Drop ? 'x'
                                                                    : '?');
        if (decision.press == ScanBurst::Press::Hold) {
            held.push_back(result.size() - 1);
        }
    }
    settle('d');
    return result;
}

// Characters from time start, one every gap milliseconds.
std::vector<Key> characters(int count, quint64 start, quint64 gap) {
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back({Kind::Character, start + static_cast<quint64>(i) * gap});
    }
    return keys;
}

std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct BurstCase {
    const char* name;
    std::vector<Key> keys;
    std::string outcome;
};

void PrintTo(const BurstCase& c, std::ostream* out) {
    *out << c.name;
}

class Pace : public ::testing::TestWithParam<BurstCase> {};

TEST_P(Pace, DecidesEveryKey) {
    EXPECT_EQ(outcome(GetParam().keys), GetParam().outcome);
}

Key enterAt(quint64 time) {
    return {Kind::Other, time};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pace,
    ::testing::Values(
        // A scanner: 41 characters 2 ms apart, then Enter.
        BurstCase{"ScanWithEnter", characters(41, 1000, 2) + std::vector<Key>{enterAt(1084)},
                  std::string(42, 'x')},
        BurstCase{"ScanAtTheSlowestScannerPace", characters(6, 1000, 30), "xxxxxx"},
        BurstCase{"ScanWithShiftForACapital",
                  std::vector<Key>{{Kind::Modifier, 999}} + characters(2, 1000, 3) +
                      std::vector<Key>{{Kind::Modifier, 1004}} + characters(3, 1006, 3),
                  "pxxxxxx"},
        // The burst's Enter at the end of the suffix time, and a key after a longer pause.
        BurstCase{"EnterWithinThePause", characters(4, 1000, 1) + std::vector<Key>{enterAt(1153)},
                  "xxxxx"},
        BurstCase{"EnterAfterThePause", characters(4, 1000, 1) + std::vector<Key>{enterAt(1154)},
                  "xxxxp"},
        BurstCase{
            "PersonTypingAfterAScan",
            characters(4, 1000, 1) + characters(4, 1400, 120) + std::vector<Key>{enterAt(1900)},
            "xxxxddddp"},
        // A person: the fastest typing, a run of keys rolled over, Enter right after.
        BurstCase{"PersonAtTypingSpeed", characters(7, 1000, 60) + std::vector<Key>{enterAt(1370)},
                  "dddddddp"},
        BurstCase{"ThreeKeysRolledOver", characters(3, 1000, 10) + characters(2, 1100, 80),
                  "ddddd"},
        BurstCase{"JustSlowerThanAScanner", characters(6, 1000, 31), "dddddd"},
        BurstCase{"EnterAlone", std::vector<Key>{enterAt(1000), enterAt(1001)}, "pp"},
        // Keys the program sends itself (the touch keypad) carry no time.
        BurstCase{"KeysWithoutTime", characters(6, 0, 0), "pppppp"}));

}  // namespace
