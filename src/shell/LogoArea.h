#pragma once

#include <QList>
#include <QMap>
#include <functional>

class QWidget;
namespace ui {
class ClickableLabel;
}

namespace settings {
enum class Logo;
struct LogoPlace;
}  // namespace settings

namespace shell {

// Picture1: the logos above the panels: the default at index 0, and one for each known system
// code (settings::systemCodes) at the index of the code's numeric value.
class LogoArea {
public:
    // Creates the logos as children of window; onDoubleClick runs for a double click on any.
    LogoArea(QWidget* window, std::function<void()> onDoubleClick);

    // False when there is no logo with this index.
    bool setLogoVisible(int index, bool visible);
    ui::ClickableLabel* logo(int index) const { return m_logos.value(index, nullptr); }
    QList<int> indices() const { return m_logos.keys(); }

private:
    ui::ClickableLabel& add(QWidget* window, int index, settings::Logo logo,
                            const settings::LogoPlace& place,
                            const std::function<void()>& onDoubleClick);

    QMap<int, ui::ClickableLabel*> m_logos;
};

// The numeric value of a system code as a logo index: its leading whole number, blanks
// skipped; 0 for an empty code or one that does not start with a number.
int logoIndexOf(const QString& systemCode);

}  // namespace shell
