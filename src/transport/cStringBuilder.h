#pragma once

#include <QString>
#include <QStringView>
#include <stdexcept>

// Failure of a cStringBuilder operation, carrying the classic runtime error number:
// 9 (subscript out of range), 6 (overflow) or 5 (invalid argument).
class StringBuilderError : public std::runtime_error {
public:
    static constexpr int kInvalidArgument = 5;
    static constexpr int kOverflow = 6;
    static constexpr int kSubscriptOutOfRange = 9;

    explicit StringBuilderError(int number);
    int number() const { return m_number; }

private:
    int m_number;
};

// Growable text buffer of the JSON reader and writer. The buffer grows in whole chunks
// (8192 characters unless set otherwise); characters are UTF-16 code units.
// Invariant: 0 <= Length() <= Capacity(). A failing operation leaves the instance unchanged.
class cStringBuilder {
public:
    enum class CompareMode { Binary, Text };

    static constexpr int kDefaultChunkSize = 8192;
    // Largest number of characters whose byte count (two per character) fits a signed 32-bit count.
    static constexpr int kMaxCharacters = 1073741823;

    cStringBuilder() = default;
    cStringBuilder(const cStringBuilder& other);
    cStringBuilder& operator=(const cStringBuilder& other);
    cStringBuilder(cStringBuilder&& other) noexcept;
    cStringBuilder& operator=(cStringBuilder&& other) noexcept;
    ~cStringBuilder();

    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }
    int ChunkSize() const { return m_chunkSize; }
    // Sets the growth step. Below 1 fails with error 5, above kMaxCharacters with error 6.
    void ChunkSize(int iChunkSize);

    QString toString() const;
    // Replaces the content; the empty text releases the buffer.
    void TheString(QStringView sThis);
    // Empties the content and releases the buffer; the chunk size stays.
    void Clear();

    void Append(QStringView sThis);
    void Append(QChar c) {
        if (m_length == m_capacity) {
            growTo(qint64(m_length) + 1);
        }
        m_buffer[m_length++] = c.unicode();
    }
    void AppendByVal(QString sThis) { Append(QStringView(sThis)); }
    // Appends sThis, then a carriage return and a line feed.
    void AppendNL(QStringView sThis);

    // Inserts before the 0-based position iIndex (0..Length()); otherwise error 9.
    void Insert(int iIndex, QStringView sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, QStringView(sThis)); }
    // Removes lLen characters from the 0-based position iIndex; out of the content: error 9.
    void Remove(int iIndex, int lLen);

    // 1-based position of the first occurrence of sToFind in the content from the 1-based
    // position lStartIndex (0 or less: from the start), or 0. Text mode ignores case.
    int Find(QStringView sToFind, int lStartIndex = 1,
             CompareMode compare = CompareMode::Binary) const;

    // Gives back spare room in whole chunks until at most one chunk is spare.
    void HeapMinimize();

    // The capacity that holds `needed` characters: `capacity` raised by the fewest whole
    // chunks, or unchanged when it fits. Error 6 when the result exceeds kMaxCharacters.
    static int grownCapacity(qint64 needed, int capacity, int chunkSize);

private:
    void growTo(qint64 needed);
    void reallocate(int newCapacity);
    void release();

    char16_t* m_buffer = nullptr;
    int m_length = 0;
    int m_capacity = 0;
    int m_chunkSize = kDefaultChunkSize;
};
