// A scanner's burst told from a person's typing by the times of the key presses alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/ScanBurst.h"

namespace {

using panels::ScanBurst;
using Kind = panels::ScanBurst::KeyKind;

struct Key {
    Kind kind;
    quint64 time;
};

// What happened to each press, once every held one is settled: 'p' passed at once, 'd' held and
// then delivered, 'x' dropped (also a held one discarded). Keys still held at the end count as
// delivered: their time runs out.
std::string outcome(const std::vector<Key>& keys) {
    panels::ScanBurst burst;
    std::string result;
    std::vector<std::size_t> held;
    auto settle = [&](char how) {
        for (std::size_t index : held) {
            result[index] = how;
        }
        held.clear();
    };
    for (const Key& key : keys) {
        const panels::ScanBurst::Decision decision = burst.press(key.kind, key.time);
        if (decision.held == panels::ScanBurst::Held::Deliver) {
            settle('d');
        } else if (decision.held == panels::ScanBurst::Held::Discard) {
            settle('x');
        }
        result.push_back(decision.press == panels::ScanBurst::Press::Pass   ? 'p'
                         : decision.press == panels::ScanBurst::Press::Drop ? 'x'
                                                                            : '?');
        if (decision.press == panels::ScanBurst::Press::Hold) {
            held.push_back(result.size() - 1);
        }
    }
    settle('d');
    return result;
}

// Keys of one kind from time start, one every gap milliseconds.
std::vector<Key> keysOf(Kind kind, int count, quint64 start, quint64 gap) {
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back({kind, start + static_cast<quint64>(i) * gap});
    }
    return keys;
}

std::vector<Key> characters(int count, quint64 start, quint64 gap) {
    return keysOf(Kind::Character, count, start, gap);
}

// Presses that the keyboard repeats for a held key.
std::vector<Key> repeats(int count, quint64 start, quint64 gap) {
    return keysOf(Kind::Repeat, count, start, gap);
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

// Enter or Tab.
std::vector<Key> suffixAt(quint64 time) {
    return {{Kind::Suffix, time}};
}

Key enterAt(quint64 time) {
    return {Kind::Suffix, time};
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
        BurstCase{"KeysWithoutTime", characters(6, 0, 0), "pppppp"},
        // A scan that stalls for 0.3 s before its last characters: they and the Enter or Tab
        // still belong to it. Long after a scan, a person's key and Enter are the person's.
        BurstCase{"StallBeforeTheLastCharacter",
                  characters(40, 1000, 2) + characters(1, 1380, 2) + suffixAt(1382),
                  std::string(42, 'x')},
        BurstCase{"StallBeforeTheLastThreeCharacters",
                  characters(38, 1000, 2) + characters(3, 1376, 2) + suffixAt(1382),
                  std::string(42, 'x')},
        BurstCase{"StallAtItsLongest",
                  characters(4, 1000, 2) + characters(2, 2006, 2) + suffixAt(2010),
                  std::string(7, 'x')},
        BurstCase{"KeyAndEnterLongAfterAScan",
                  characters(4, 1000, 2) + characters(1, 2007, 2) + suffixAt(2009), "xxxxdp"},
        BurstCase{"KeyAndEnterSlowlyAfterAScan",
                  characters(4, 1000, 2) + characters(1, 1380, 2) + suffixAt(1460), "xxxxdp"},
        // Without a scan before, a few fast keys and Enter are a person's typed ahead.
        BurstCase{"ThreeCharactersAndEnterAlone", characters(3, 1000, 1) + suffixAt(1004), "dddp"},
        // A digit held down: the keyboard repeats it every 30 ms after its delay.
        BurstCase{"HeldKeyRepeats", characters(1, 1000, 0) + repeats(10, 1500, 30), "dpppppppppp"},
        BurstCase{"HeldKeyRepeatsFast", characters(1, 1000, 0) + repeats(10, 1250, 10),
                  "dpppppppppp"},
        // The same key pressed again within a scan ("https") may be reported as a repeat: it
        // neither counts nor breaks the run, and inside a burst it is dropped with it.
        BurstCase{"ScanWithARepeatInIt",
                  characters(2, 1000, 2) + repeats(1, 1004, 2) + characters(2, 1006, 2), "xxxxx"},
        BurstCase{"RepeatKeepsTheRunWithoutCounting",
                  characters(2, 1000, 2) + repeats(5, 1004, 2) + characters(1, 1014, 2),
                  "dddddddd"},
        BurstCase{"RepeatsWithinABurst", characters(4, 1000, 2) + repeats(3, 1010, 2), "xxxxxxx"}));

}  // namespace
