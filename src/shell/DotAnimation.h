#pragma once

#include <QString>

namespace shell {

// The walking dot of the connecting and processing panels: a step counter that runs 0..4 and
// starts again, and the texts it produces.
class DotAnimation {
public:
    // The current step; the counter then moves on (after 4 comes 0).
    int nextStep();
    int step() const { return m_step; }

    static constexpr int kSteps = 5;

private:
    int m_step = 0;
};

// "Daten werden verarbeitet", CR LF, step blanks, ".".
QString processingText(int step);
// The first line of current up to and including its first line feed (nothing without one),
// then step blanks and ".".
QString connectingText(const QString& current, int step);

}  // namespace shell
