#pragma once

#include "platform/Prompt.h"

namespace ctl {

// Message boxes of the service client are not shown, for commands that report what matters
// themselves (doctor, metrics). A yes/no question is answered "Nein".
class QuietPrompt : public platform::Prompt {
public:
    void information(const QString&, const QString& = {}) override {}
    void error(const QString&, const QString& = {}) override {}
    void message(const QString&, const QString& = {}) override {}
    bool askYesNo(const QString&, const QString& = {}, Icon = Icon::Question) override {
        return false;
    }
};

}  // namespace ctl
