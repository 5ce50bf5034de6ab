#include "workflows/ScanBurst.h"

namespace workflows {

ScanBurst::Decision ScanBurst::press(KeyKind kind, quint64 time) {
    if (time == 0) {
        m_heldCharacters = 0;
        m_inBurst = false;
        return {Held::Deliver, Press::Pass};
    }
    if (m_inBurst && time <= m_lastTime + kBurstPauseMs) {
        m_lastTime = time;
        return {Held::Keep, Press::Drop};
    }
    m_inBurst = false;
    switch (kind) {
        case KeyKind::Modifier:
            // Shift for a capital neither begins nor breaks a run of characters.
            return {Held::Keep, m_heldCharacters > 0 ? Press::Hold : Press::Pass};
        case KeyKind::Other:
            m_heldCharacters = 0;
            return {Held::Deliver, Press::Pass};
        case KeyKind::Character:
            break;
    }
    const bool atScannerPace = m_heldCharacters > 0 && time <= m_lastTime + kScannerGapMs;
    m_lastTime = time;
    if (!atScannerPace) {
        m_heldCharacters = 1;
        return {Held::Deliver, Press::Hold};
    }
    if (++m_heldCharacters < kBurstLength) {
        return {Held::Keep, Press::Hold};
    }
    m_heldCharacters = 0;
    m_inBurst = true;
    return {Held::Discard, Press::Drop};
}

}  // namespace workflows
