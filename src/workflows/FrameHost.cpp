#include "workflows/FrameHost.h"

namespace workflows {

QString frameName(Frame frame) {
    switch (frame) {
        case Frame::FrameRegister:
            return QStringLiteral("FrameRegister");
        case Frame::FrameConnect:
            return QStringLiteral("FrameConnect");
        case Frame::FrameScan:
            return QStringLiteral("FrameScan");
        case Frame::FrameProcessing:
            return QStringLiteral("FrameProcessing");
        case Frame::FrameCreate:
            return QStringLiteral("FrameCreate");
        case Frame::FrameCardDetailsFix:
            return QStringLiteral("FrameCardDetailsFix");
        case Frame::FrameUser:
            return QStringLiteral("FrameUser");
        case Frame::FrameCommit:
            return QStringLiteral("FrameCommit");
        case Frame::FrameKeyboard:
            return QStringLiteral("FrameKeyboard");
    }
    return {};
}

}  // namespace workflows
