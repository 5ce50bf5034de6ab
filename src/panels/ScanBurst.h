#pragma once

#include <QtGlobal>
#include <optional>

namespace panels {

// Tells a barcode scanner's burst of characters from a person's typing by the pace of the key
// presses, on the panels where a scan has no place. A scanner types each character within a
// few milliseconds of the last; a person's fastest run of keys is far slower. Characters that
// could begin a burst are held back until the next key tells: a slower key, or no key at all,
// lets them through. A burst is four characters in a row at the scanner's pace; the burst with
// everything that follows it at the scanner's pace (its trailing Enter or Tab) is dropped. A
// scanner may stall before its last characters: fewer than four at its pace that begin soon
// after a burst and end in Enter or Tab at that pace belong to the burst, and are dropped
// with their Enter or Tab. A key that the keyboard repeats while it is held down never counts
// toward a burst.
class ScanBurst {
public:
    // Suffix: Enter or Tab. Repeat: a press that the keyboard repeats for a held key.
    enum class KeyKind { Character, Modifier, Suffix, Repeat, Other };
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
    // Longest stall of a scanner before the last characters of its scan.
    static constexpr quint64 kStallMs = 1000;

private:
    Decision character(quint64 time);
    Decision suffix(quint64 time);
    Decision dropInBurst(quint64 time);

    int m_heldCharacters = 0;
    bool m_inBurst = false;
    quint64 m_lastTime = 0;
    // When the run of held characters began.
    quint64 m_runStart = 0;
    // The last key of the latest burst.
    std::optional<quint64> m_burstEnd;
};

}  // namespace panels
