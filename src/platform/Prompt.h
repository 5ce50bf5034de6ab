#pragma once

#include <QString>

namespace platform {

// Modal message boxes. Every box the terminal shows goes through this seam so that the
// service client can run without widgets and tests can record and answer boxes.
class Prompt {
public:
    enum class Icon { None, Information, Error, Question };

    virtual ~Prompt() = default;

    // Shows a box with an OK button. An empty title shows the program's title.
    virtual void information(const QString& text, const QString& title = {}) = 0;
    virtual void error(const QString& text, const QString& title = {}) = 0;
    // The same without an icon.
    virtual void message(const QString& text, const QString& title = {}) = 0;
    // Shows a box with "Ja" and "Nein"; true when "Ja" was pressed.
    virtual bool askYesNo(const QString& text, const QString& title = {},
                          Icon icon = Icon::Question) = 0;

    static QString defaultTitle() { return QStringLiteral("VendariaRetailer"); }
};

}  // namespace platform
