#include "ui/MessageBoxPrompt.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/DesignFont.h"

namespace ui {

namespace {

QMessageBox::Icon toBoxIcon(platform::Prompt::Icon icon) {
    switch (icon) {
        case platform::Prompt::Icon::Information:
            return QMessageBox::Information;
        case platform::Prompt::Icon::Error:
            return QMessageBox::Critical;
        case platform::Prompt::Icon::Question:
            return QMessageBox::Question;
        case platform::Prompt::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? platform::Prompt::defaultTitle() : title;
}

void showOk(QWidget* parent, platform::Prompt::Icon icon, const QString& text,
            const QString& title) {
    QMessageBox box(toBoxIcon(icon), titleOrDefault(title), text, QMessageBox::NoButton, parent);
    box.setFont(designFont());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace

void MessageBoxPrompt::information(const QString& text, const QString& title) {
    showOk(m_parent, Icon::Information, text, title);
}

void MessageBoxPrompt::error(const QString& text, const QString& title) {
    showOk(m_parent, Icon::Error, text, title);
}

void MessageBoxPrompt::message(const QString& text, const QString& title) {
    showOk(m_parent, Icon::None, text, title);
}

bool MessageBoxPrompt::askYesNo(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(toBoxIcon(icon), titleOrDefault(title), text, QMessageBox::NoButton, m_parent);
    box.setFont(designFont());
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace ui
