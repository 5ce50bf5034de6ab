#pragma once

#include <QList>
#include <QString>

#include "platform/Prompt.h"

namespace testsupport {

// Records every box instead of showing it; yes/no questions are answered from a script
// (default "Nein" when the script is used up).
class RecordingPrompt : public platform::Prompt {
public:
    struct Box {
        Icon icon;
        QString title;
        QString text;
        bool yesNo;
    };

    void information(const QString& text, const QString& title = {}) override {
        boxes.append({Icon::Information, titleOrDefault(title), text, false});
    }
    void error(const QString& text, const QString& title = {}) override {
        boxes.append({Icon::Error, titleOrDefault(title), text, false});
    }
    void message(const QString& text, const QString& title = {}) override {
        boxes.append({Icon::None, titleOrDefault(title), text, false});
    }
    bool askYesNo(const QString& text, const QString& title = {},
                  Icon icon = Icon::Question) override {
        boxes.append({icon, titleOrDefault(title), text, true});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<Box> boxes;
    QList<bool> answers;

private:
    static QString titleOrDefault(const QString& title) {
        return title.isEmpty() ? defaultTitle() : title;
    }
};

}  // namespace testsupport
