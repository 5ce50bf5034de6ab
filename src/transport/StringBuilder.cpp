#include "transport/StringBuilder.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

const char* descriptionOf(int number) {
    switch (number) {
        case StringBuilderError::kInvalidArgument:
            return "Invalid procedure call or argument";
        case StringBuilderError::kOverflow:
            return "Overflow";
        case StringBuilderError::kPositionOutOfRange:
            return "Subscript out of range";
        default:
            return "String builder error";
    }
}

void copyChars(char16_t* to, const QChar* from, qsizetype count) {
    if (count > 0) {
        std::memcpy(to, from, size_t(count) * sizeof(char16_t));
    }
}

// Overlap-safe move; an empty builder has no buffer at all.
void moveChars(char16_t* to, const char16_t* from, qsizetype count) {
    if (count > 0) {
        std::memmove(to, from, size_t(count) * sizeof(char16_t));
    }
}

}  // namespace

StringBuilderError::StringBuilderError(int number)
    : std::runtime_error(descriptionOf(number)), m_number(number) {}

StringBuilder::StringBuilder(const StringBuilder& other) : m_chunkSize(other.m_chunkSize) {
    if (other.m_capacity > 0) {
        reallocate(other.m_capacity);
        moveChars(m_buffer, other.m_buffer, other.m_length);
        m_length = other.m_length;
    }
}

StringBuilder& StringBuilder::operator=(const StringBuilder& other) {
    if (this != &other) {
        StringBuilder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

StringBuilder::StringBuilder(StringBuilder&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_chunkSize(other.m_chunkSize) {}

StringBuilder& StringBuilder::operator=(StringBuilder&& other) noexcept {
    if (this != &other) {
        std::free(m_buffer);
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_chunkSize = other.m_chunkSize;
    }
    return *this;
}

StringBuilder::~StringBuilder() {
    std::free(m_buffer);
}

void StringBuilder::chunkSize(int size) {
    if (size < 1) {
        throw StringBuilderError(StringBuilderError::kInvalidArgument);
    }
    if (size > kMaxCharacters) {
        throw StringBuilderError(StringBuilderError::kOverflow);
    }
    m_chunkSize = size;
}

QString StringBuilder::toString() const {
    if (m_length == 0) {
        return QString();
    }
    return QString(reinterpret_cast<const QChar*>(m_buffer), m_length);
}

void StringBuilder::setText(QStringView text) {
    if (text.isEmpty()) {
        release();
        return;
    }
    growTo(text.size());
    copyChars(m_buffer, text.data(), text.size());
    m_length = int(text.size());
}

void StringBuilder::clear() {
    release();
}

void StringBuilder::append(QStringView text) {
    if (text.isEmpty()) {
        return;
    }
    growTo(qint64(m_length) + text.size());
    copyChars(m_buffer + m_length, text.data(), text.size());
    m_length += int(text.size());
}

void StringBuilder::appendLine(QStringView text) {
    append(text);
    append(QStringView(u"\r\n"));
}

void StringBuilder::insert(int index, QStringView text) {
    if (index < 0 || index > m_length) {
        throw StringBuilderError(StringBuilderError::kPositionOutOfRange);
    }
    if (text.isEmpty()) {
        return;
    }
    // text may view this builder's own content; keep a copy before the buffer moves.
    const QString piece = text.toString();
    const int added = int(piece.size());
    growTo(qint64(m_length) + added);
    moveChars(m_buffer + index + added, m_buffer + index, m_length - index);
    copyChars(m_buffer + index, piece.constData(), added);
    m_length += added;
}

void StringBuilder::remove(int index, int count) {
    if (index < 0 || count < 0 || index > m_length || qint64(index) + count > m_length) {
        throw StringBuilderError(StringBuilderError::kPositionOutOfRange);
    }
    moveChars(m_buffer + index, m_buffer + index + count, m_length - index - count);
    m_length -= count;
}

int StringBuilder::find(QStringView needle, int startIndex, CompareMode compare) const {
    const QStringView content(m_buffer, m_length);
    const qsizetype from = startIndex <= 0 ? 0 : qsizetype(startIndex) - 1;
    if (from > content.size()) {
        return 0;
    }
    const Qt::CaseSensitivity cs =
        compare == CompareMode::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype at = content.indexOf(needle, from, cs);
    return at < 0 ? 0 : int(at) + 1;
}

void StringBuilder::squeeze() {
    int capacity = m_capacity;
    while (capacity - m_length > m_chunkSize) {
        capacity -= m_chunkSize;
    }
    if (capacity != m_capacity) {
        reallocate(capacity);
    }
}

int StringBuilder::grownCapacity(qint64 needed, int capacity, int chunkSize) {
    if (needed <= capacity) {
        return capacity;
    }
    const qint64 chunks = (needed - capacity + chunkSize - 1) / chunkSize;
    const qint64 grown = capacity + chunks * chunkSize;
    if (grown > kMaxCharacters) {
        throw StringBuilderError(StringBuilderError::kOverflow);
    }
    return int(grown);
}

void StringBuilder::growTo(qint64 needed) {
    const int capacity = grownCapacity(needed, m_capacity, m_chunkSize);
    if (capacity != m_capacity) {
        const int oldCapacity = m_capacity;
        reallocate(capacity);
        std::fill(m_buffer + oldCapacity, m_buffer + capacity, u' ');
    }
}

void StringBuilder::reallocate(int newCapacity) {
    if (newCapacity == 0) {
        release();
        return;
    }
    void* grown = std::realloc(m_buffer, size_t(newCapacity) * sizeof(char16_t));
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    m_buffer = static_cast<char16_t*>(grown);
    m_capacity = newCapacity;
}

void StringBuilder::release() {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_capacity = 0;
}
