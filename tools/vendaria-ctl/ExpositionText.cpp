#include "vendaria-ctl/ExpositionText.h"

namespace ctl {

void ExpositionText::metric(const QString& name, const QString& type, const QString& help) {
    m_name = name;
    m_text += QStringLiteral("# HELP %1 %2\n# TYPE %1 %3\n").arg(name, escapeHelp(help), type);
}

void ExpositionText::sample(const QList<Label>& labels, const QString& value) {
    m_text += m_name;
    if (!labels.isEmpty()) {
        QStringList pairs;
        for (const Label& label : labels) {
            pairs.append(
                QStringLiteral("%1=\"%2\"").arg(label.name, escapeLabelValue(label.value)));
        }
        m_text += u'{' + pairs.join(u',') + u'}';
    }
    m_text += u' ' + value + u'\n';
}

QString ExpositionText::escapeLabelValue(const QString& value) {
    QString escaped = escapeHelp(value);
    return escaped.replace(u'"', QStringLiteral("\\\""));
}

QString ExpositionText::escapeHelp(const QString& help) {
    QString escaped = help;
    return escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

}  // namespace ctl
