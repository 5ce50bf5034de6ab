#pragma once

#include <QString>

namespace ui {

// Caption and tag, as every control of the window design carries them. The caption is the
// widget's text; the tag is free text for the handlers.
template <typename Widget>
class DesignControl : public Widget {
public:
    using Widget::Widget;

    QString caption() const { return this->text(); }
    void setCaption(const QString& caption) { this->setText(caption); }
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

private:
    QString m_tag;
};

}  // namespace ui
