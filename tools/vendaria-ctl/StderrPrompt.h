#pragma once

#include <QString>
#include <cstdio>

#include "platform/Prompt.h"

namespace ctl {

// Message boxes of a command-line run: each goes to standard error as "title: text".
// A yes/no question is answered "Nein".
class StderrPrompt : public platform::Prompt {
public:
    void information(const QString& text, const QString& title = {}) override { show(text, title); }
    void error(const QString& text, const QString& title = {}) override { show(text, title); }
    void message(const QString& text, const QString& title = {}) override { show(text, title); }
    bool askYesNo(const QString& text, const QString& title = {}, Icon = Icon::Question) override {
        show(text, title);
        return false;
    }

private:
    static void show(const QString& text, const QString& title) {
        const QString line = (title.isEmpty() ? defaultTitle() : title) + QStringLiteral(": ") +
                             text + QLatin1Char('\n');
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
};

}  // namespace ctl
