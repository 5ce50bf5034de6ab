#include "transport/cStringBuilder.h"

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
        case StringBuilderError::kSubscriptOutOfRange:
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

cStringBuilder::cStringBuilder(const cStringBuilder& other) : m_chunkSize(other.m_chunkSize) {
    if (other.m_capacity > 0) {
        reallocate(other.m_capacity);
        moveChars(m_buffer, other.m_buffer, other.m_length);
        m_length = other.m_length;
    }
}

cStringBuilder& cStringBuilder::operator=(const cStringBuilder& other) {
    if (this != &other) {
        cStringBuilder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

cStringBuilder::cStringBuilder(cStringBuilder&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)),
      m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_chunkSize(other.m_chunkSize) {}

cStringBuilder& cStringBuilder::operator=(cStringBuilder&& other) noexcept {
    if (this != &other) {
        std::free(m_buffer);
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_chunkSize = other.m_chunkSize;
    }
    return *this;
}

cStringBuilder::~cStringBuilder() {
    std::free(m_buffer);
}

void cStringBuilder::ChunkSize(int iChunkSize) {
    if (iChunkSize < 1) {
        throw StringBuilderError(StringBuilderError::kInvalidArgument);
    }
    if (iChunkSize > kMaxCharacters) {
        throw StringBuilderError(StringBuilderError::kOverflow);
    }
    m_chunkSize = iChunkSize;
}

QString cStringBuilder::toString() const {
    if (m_length == 0) {
        return QString();
    }
    return QString(reinterpret_cast<const QChar*>(m_buffer), m_length);
}

void cStringBuilder::TheString(QStringView sThis) {
    if (sThis.isEmpty()) {
        release();
        return;
    }
    growTo(sThis.size());
    copyChars(m_buffer, sThis.data(), sThis.size());
    m_length = int(sThis.size());
}

void cStringBuilder::Clear() {
    release();
}

void cStringBuilder::Append(QStringView sThis) {
    if (sThis.isEmpty()) {
        return;
    }
    growTo(qint64(m_length) + sThis.size());
    copyChars(m_buffer + m_length, sThis.data(), sThis.size());
    m_length += int(sThis.size());
}

void cStringBuilder::AppendNL(QStringView sThis) {
    Append(sThis);
    Append(QStringView(u"\r\n"));
}

void cStringBuilder::Insert(int iIndex, QStringView sThis) {
    if (iIndex < 0 || iIndex > m_length) {
        throw StringBuilderError(StringBuilderError::kSubscriptOutOfRange);
    }
    if (sThis.isEmpty()) {
        return;
    }
    // sThis may view this builder's own content; keep a copy before the buffer moves.
    const QString piece = sThis.toString();
    const int added = int(piece.size());
    growTo(qint64(m_length) + added);
    moveChars(m_buffer + iIndex + added, m_buffer + iIndex, m_length - iIndex);
    copyChars(m_buffer + iIndex, piece.constData(), added);
    m_length += added;
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    if (iIndex < 0 || lLen < 0 || iIndex > m_length || qint64(iIndex) + lLen > m_length) {
        throw StringBuilderError(StringBuilderError::kSubscriptOutOfRange);
    }
    moveChars(m_buffer + iIndex, m_buffer + iIndex + lLen, m_length - iIndex - lLen);
    m_length -= lLen;
}

int cStringBuilder::Find(QStringView sToFind, int lStartIndex, CompareMode compare) const {
    const QStringView content(m_buffer, m_length);
    const qsizetype from = lStartIndex <= 0 ? 0 : qsizetype(lStartIndex) - 1;
    if (from > content.size()) {
        return 0;
    }
    const Qt::CaseSensitivity cs =
        compare == CompareMode::Text ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype at = content.indexOf(sToFind, from, cs);
    return at < 0 ? 0 : int(at) + 1;
}

void cStringBuilder::HeapMinimize() {
    int capacity = m_capacity;
    while (capacity - m_length > m_chunkSize) {
        capacity -= m_chunkSize;
    }
    if (capacity != m_capacity) {
        reallocate(capacity);
    }
}

int cStringBuilder::grownCapacity(qint64 needed, int capacity, int chunkSize) {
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

void cStringBuilder::growTo(qint64 needed) {
    const int capacity = grownCapacity(needed, m_capacity, m_chunkSize);
    if (capacity != m_capacity) {
        const int oldCapacity = m_capacity;
        reallocate(capacity);
        std::fill(m_buffer + oldCapacity, m_buffer + capacity, u' ');
    }
}

void cStringBuilder::reallocate(int newCapacity) {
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

void cStringBuilder::release() {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_capacity = 0;
}
