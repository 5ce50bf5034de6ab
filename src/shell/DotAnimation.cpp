/*
 * Produces the panel texts, in which the dot moves one blank to the right per step and then starts
 * again.
 */
#include "shell/DotAnimation.h"

namespace shell {

int DotAnimation::nextStep() {
    const int current = m_step;
    m_step = (m_step + 1) % kSteps;
    return current;
}

namespace {

QString dotAfter(int step) {
    return QString(step, QLatin1Char(' ')) + QLatin1Char('.');
}

}  // namespace

QString processingText(int step) {
    return QStringLiteral("Daten werden verarbeitet\r\n") + dotAfter(step);
}

QString connectingText(const QString& current, int step) {
    // Without a line feed indexOf gives -1, so left(0) keeps nothing and just the dot line
    // remains.
    const qsizetype lineFeed = current.indexOf(QLatin1Char('\n'));
    return current.left(lineFeed + 1) + dotAfter(step);
}

}  // namespace shell
