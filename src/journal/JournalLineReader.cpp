/*
 * Serves a device's bytes as numbered lines, one per call of next, which copies from the buffer up
 * to the next LF and calls fill whenever the buffer is used up. A line may therefore span several
 * refills. The two flags set by fill tell why the reading ended.
 */
#include "journal/JournalLineReader.h"

#include <algorithm>
#include <cstring>

namespace journal {

namespace {

constexpr qint64 kChunk = 64 * 1024;

}  // namespace

JournalLineReader::JournalLineReader(QIODevice& device, qint64 maxBytes, qsizetype maxLineLength)
    : m_device(device), m_maxBytes(maxBytes), m_maxLineLength(maxLineLength) {}

std::optional<JournalLineReader::Line> JournalLineReader::next() {
    Line line;
    bool begun = false;
    for (;;) {
        if (m_position == m_buffer.size() && !fill()) {
            // After a final LF no line has begun, so "a\n" gives one line and no empty second one.
            if (!begun || m_stoppedAtBound || m_failed) {
                return std::nullopt;
            }
            break;  // the last line, without its LF
        }
        begun = true;
        const char* start = m_buffer.constData() + m_position;
        const qsizetype available = m_buffer.size() - m_position;
        const auto* end = static_cast<const char*>(std::memchr(start, '\n', size_t(available)));
        const qsizetype length = end == nullptr ? available : end - start;
        // A line of exactly the maximum is kept; once over it, the rest is only scanned for its
        // LF.
        if (!line.tooLong && line.text.size() + length > m_maxLineLength) {
            line.tooLong = true;
            line.text.clear();
        }
        if (!line.tooLong) {
            line.text.append(start, length);
        }
        m_position += length;
        if (end != nullptr) {
            ++m_position;
            break;
        }
    }
    // Counted only here, so a line dropped at the bound is the one nextNumber names.
    line.number = ++m_number;
    return line;
}

bool JournalLineReader::fill() {
    m_position = 0;
    const qint64 room = m_maxBytes - m_bytesRead;
    if (room <= 0) {
        char more = 0;
        // One byte past the bound tells a device of exactly maxBytes from a longer one.
        m_stoppedAtBound = m_device.read(&more, 1) == 1;
        m_buffer.clear();
        return false;
    }
    // No larger a buffer than what is there to read: a short file costs a short buffer.
    const qint64 available = m_device.bytesAvailable();
    // At least one byte is asked for, so that read itself shows the end or a failure.
    m_buffer.resize(std::min({kChunk, room, available > 0 ? available : 1}));
    const qint64 count = m_device.read(m_buffer.data(), m_buffer.size());
    m_failed = count < 0;
    m_buffer.resize(std::max<qint64>(count, 0));
    m_bytesRead += m_buffer.size();
    return !m_buffer.isEmpty();
}

}  // namespace journal
