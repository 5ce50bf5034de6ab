#pragma once

#include <QtGlobal>

namespace workflows {

// Tells a barcode scanner's burst of characters from a person's typing by the pace of the key
// presses, on the panels where a scan has no place. A scanner types each character within a
// few milliseconds of the last; a person's fastest run of keys is far slower. Characters that
// could begin a burst are held back until the next key tells: a slower key, or no key at all,
// lets them through; four in a row at the scanner's pace make a burst, and the burst with
// everything that follows it at the scanner's pace (its trailing Enter or Tab) is dropped.
class ScanBurst {
public:
    enum class KeyKind { Character, Modifier, Other };
    // What becomes of the presses (and releases) held back so far.
    enum class Held { Keep, Deliver, Discard };
    // What becomes of this press.
    enum class Press { Pass, Hold, Drop };
    struct Decision {
        Held held;
        Press press;
    };

    // A key press at time (milliseconds of the window system); 0 for a key the program sent
    // itself, which is never part of a burst.
    Decision press(KeyKind kind, quint64 time);
    // The held presses went on to the panel (their time ran out, or other input came).
    void heldDelivered() { m_heldCharacters = 0; }

    // Longest gap between two characters of a scan.
    static constexpr quint64 kScannerGapMs = 30;
    // Characters at the scanner's pace that make a burst.
    static constexpr int kBurstLength = 4;
    // A burst goes on while keys follow within this time (the scanner's Enter or Tab suffix).
    static constexpr quint64 kBurstPauseMs = 150;

private:
    int m_heldCharacters = 0;
    bool m_inBurst = false;
    quint64 m_lastTime = 0;
};

}  // namespace workflows
