#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ctl {

// Text in the Prometheus text exposition format (version 0.0.4): each metric's HELP and TYPE
// lines, then its samples, one a line.
class ExpositionText {
public:
    struct Label {
        QString name;
        QString value;
    };

    // Begins a metric; its samples follow.
    void metric(const QString& name, const QString& type, const QString& help);
    // A sample of the metric begun last.
    void sample(const QList<Label>& labels, const QString& value);
    void sample(const QString& value) { sample({}, value); }

    QByteArray bytes() const { return m_text.toUtf8(); }

    // A label's value between its quotation marks: backslash, quotation mark and line feed
    // escaped.
    static QString escapeLabelValue(const QString& value);
    // A HELP text: backslash and line feed escaped.
    static QString escapeHelp(const QString& help);

private:
    QString m_text;
    QString m_name;
};

}  // namespace ctl
