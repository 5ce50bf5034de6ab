#include "panels/ScanBurst.h"

namespace panels {

ScanBurst::Decision ScanBurst::press(KeyKind kind, quint64 time) {
    if (time == 0) {
        m_heldCharacters = 0;
        m_inBurst = false;
        m_burstEnd.reset();
        return {Held::Deliver, Press::Pass};
    }
    if (m_inBurst && time <= m_lastTime + kBurstPauseMs) {
        return dropInBurst(time);
    }
    m_inBurst = false;
    switch (kind) {
        case KeyKind::Modifier:
            // Shift for a capital neither begins nor breaks a run of characters.
            return {Held::Keep, m_heldCharacters > 0 ? Press::Hold : Press::Pass};
        case KeyKind::Repeat:
            // Within a run it is the same key pressed again at once, which the window system
            // may report as a repeat: it keeps the run going without counting.
            if (m_heldCharacters > 0 && time <= m_lastTime + kScannerGapMs) {
                m_lastTime = time;
                return {Held::Keep, Press::Hold};
            }
            m_heldCharacters = 0;
            return {Held::Deliver, Press::Pass};
        case KeyKind::Suffix:
            return suffix(time);
        case KeyKind::Other:
            m_heldCharacters = 0;
            return {Held::Deliver, Press::Pass};
        case KeyKind::Character:
            break;
    }
    return character(time);
}

ScanBurst::Decision ScanBurst::character(quint64 time) {
    const bool atScannerPace = m_heldCharacters > 0 && time <= m_lastTime + kScannerGapMs;
    m_lastTime = time;
    if (!atScannerPace) {
        m_heldCharacters = 1;
        m_runStart = time;
        return {Held::Deliver, Press::Hold};
    }
    if (++m_heldCharacters < kBurstLength) {
        return {Held::Keep, Press::Hold};
    }
    return dropInBurst(time);
}

// Enter or Tab: at the scanner's pace after a run of characters that began soon after a
// burst, it ends a scan that stalled before its last characters.
ScanBurst::Decision ScanBurst::suffix(quint64 time) {
    const bool endsRun = m_heldCharacters > 0 && time <= m_lastTime + kScannerGapMs;
    const bool afterStall = m_burstEnd && m_runStart <= *m_burstEnd + kStallMs;
    if (endsRun && afterStall) {
        return dropInBurst(time);
    }
    m_heldCharacters = 0;
    return {Held::Deliver, Press::Pass};
}

// The key belongs to a burst: dropped, with what is held.
ScanBurst::Decision ScanBurst::dropInBurst(quint64 time) {
    const Held held = m_heldCharacters > 0 ? Held::Discard : Held::Keep;
    m_heldCharacters = 0;
    m_inBurst = true;
    m_lastTime = time;
    m_burstEnd = time;
    return {held, Press::Drop};
}

}  // namespace panels
