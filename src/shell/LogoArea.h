#pragma once

#include <QList>
#include <QMap>
#include <functional>

class QWidget;
namespace ui {
class roLabel;
}

namespace shell {

// Picture1: the four logos above the panels, each at its own index (0, 11, 12, 14). The
// index of a logo equals the system code that selects it; 0 is the default.
class LogoArea {
public:
    // Creates the logos as children of window; onDoubleClick runs for a double click on any.
    LogoArea(QWidget* window, std::function<void()> onDoubleClick);

    // False when there is no logo with this index.
    bool setLogoVisible(int index, bool visible);
    ui::roLabel* logo(int index) const { return m_logos.value(index, nullptr); }
    QList<int> indices() const { return m_logos.keys(); }

private:
    QMap<int, ui::roLabel*> m_logos;
};

// The numeric value of a system code as a logo index: its leading whole number, blanks
// skipped; 0 for an empty code or one that does not start with a number.
int logoIndexOf(const QString& systemCode);

}  // namespace shell
