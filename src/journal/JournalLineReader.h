#pragma once

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace journal {

// Splits what a device holds into lines (each ended by LF; the last one may lack it) within two
// bounds: at most maxBytes of the device are read, and a line longer than maxLineLength is passed
// over without its bytes being held. Memory stays within one line and one chunk, whatever the
// device holds.
class JournalLineReader {
public:
    struct Line {
        qint64 number = 0;  // from 1
        QByteArray text;    // without its LF; empty for a line too long
        bool tooLong = false;
    };

    JournalLineReader(QIODevice& device, qint64 maxBytes, qsizetype maxLineLength);

    // The next line; nullopt at the end of the device, when maxBytes are read and the device
    // holds more (a line begun before the bound is left out with the rest), or when reading
    // failed.
    std::optional<Line> next();

    // Whether the reading ended at maxBytes with more bytes in the device.
    bool stoppedAtBound() const { return m_stoppedAtBound; }
    // Whether the device failed to give its bytes.
    bool failed() const { return m_failed; }
    // The number the line after the last one returned has.
    qint64 nextNumber() const { return m_number + 1; }

private:
    // Refills the buffer; false when no byte is left to read within the bound.
    bool fill();

    QIODevice& m_device;
    const qint64 m_maxBytes;
    const qsizetype m_maxLineLength;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    qint64 m_bytesRead = 0;
    qint64 m_number = 0;
    bool m_stoppedAtBound = false;
    bool m_failed = false;
};

}  // namespace journal
