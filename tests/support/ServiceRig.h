#pragma once

// The service client of a terminal profile on real parts: the system clock, the request log,
// the real hashing tool from VENDARIA_PROGRAM_DIR (define it for the test target) and a
// recording prompt. Point the profile at a simulator before the first request.

#include <QString>

#include "platform/Clock.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/CommandCapture.h"
#include "service/RequestLog.h"
#include "service/VoucherService.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"

namespace testsupport {

struct ServiceRig {
    ServiceRig() = default;
    ServiceRig(const ServiceRig&) = delete;
    ServiceRig& operator=(const ServiceRig&) = delete;

    apitest::Profile profile;
    platform::SystemClock clock;
    service::RequestLog log{profile.locations(), clock};
    platform::PosixProcessRunner runner;
    service::CommandCapture hashTool{QStringLiteral(VENDARIA_PROGRAM_DIR), runner, log};
    RecordingPrompt prompt;
    service::VoucherService api{profile.locations(), log, hashTool, prompt, clock};
};

}  // namespace testsupport
