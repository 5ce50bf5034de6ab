#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "ui/DesignFont.h"
#include "ui/EnterKey.h"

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

// While a box is open, the keyboard's repeats of a held Enter do not reach it: the Enter that
// pressed a button in the window behind it, still held, must not answer the box as well. X11
// sends each repeat as a release and a press with the same time; Qt flags them as auto-repeat,
// but not always the first ones after the box has opened, so the time tells them too.
class HeldEnterGuard : public QObject {
public:
    explicit HeldEnterGuard(QWidget& box) : m_box(box) { qApp->installEventFilter(this); }
    ~HeldEnterGuard() override { qApp->removeEventFilter(this); }
    HeldEnterGuard(const HeldEnterGuard&) = delete;
    HeldEnterGuard& operator=(const HeldEnterGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != &m_box) {
            return false;
        }
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!isEnterKey(key)) {
            return false;
        }
        if (type == QEvent::KeyRelease) {
            m_lastReleaseTime = key.timestamp();
            return false;
        }
        return isHeldEnterRepeat(key) ||
               (key.timestamp() != 0 && key.timestamp() == m_lastReleaseTime);
    }

private:
    QWidget& m_box;
    quint64 m_lastReleaseTime = 0;
};

void showModal(QMessageBox& box) {
    const HeldEnterGuard guard(box);
    box.exec();
}

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? platform::Prompt::defaultTitle() : title;
}

void showOk(QWidget* parent, platform::Prompt::Icon icon, const QString& text,
            const QString& title) {
    QMessageBox box(toBoxIcon(icon), titleOrDefault(title), text, QMessageBox::NoButton, parent);
    box.setFont(designFont());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    showModal(box);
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
    showModal(box);
    return box.clickedButton() == yes;
}

}  // namespace ui
