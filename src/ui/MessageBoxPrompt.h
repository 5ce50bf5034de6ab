#pragma once

#include "platform/Prompt.h"

class QWidget;

namespace ui {

// Message boxes with German buttons ("OK", "Ja", "Nein").
class MessageBoxPrompt : public platform::Prompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}

    void information(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    void message(const QString& text, const QString& title = {}) override;
    bool askYesNo(const QString& text, const QString& title = {},
                  Icon icon = Icon::Question) override;

private:
    QWidget* m_parent;
};

}  // namespace ui
