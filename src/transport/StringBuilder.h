#pragma once

#include <QString>
#include <QStringView>
#include <stdexcept>

// Failure of a StringBuilder operation, carrying the number that the service client reports
// for it (users see it): 9 (a position outside the content), 6 (a size beyond the largest
// buffer) or 5 (a chunk size below 1).
class StringBuilderError : public std::runtime_error {
public:
    static constexpr int kInvalidArgument = 5;
    static constexpr int kOverflow = 6;
    static constexpr int kPositionOutOfRange = 9;

    explicit StringBuilderError(int number);
    int number() const { return m_number; }

private:
    int m_number;
};

// Growable text buffer of the JSON reader and writer. The buffer grows in whole chunks
// (8192 characters unless set otherwise); characters are UTF-16 code units.
// Invariant: 0 <= length() <= capacity(). A failing operation leaves the instance unchanged.
class StringBuilder {
public:
    enum class CompareMode { Binary, Text };

    static constexpr int kDefaultChunkSize = 8192;
    // Largest number of characters whose byte count (two per character) fits a signed 32-bit count.
    static constexpr int kMaxCharacters = 1073741823;

    StringBuilder() = default;
    StringBuilder(const StringBuilder& other);
    StringBuilder& operator=(const StringBuilder& other);
    StringBuilder(StringBuilder&& other) noexcept;
    StringBuilder& operator=(StringBuilder&& other) noexcept;
    ~StringBuilder();

    int length() const { return m_length; }
    int capacity() const { return m_capacity; }
    int chunkSize() const { return m_chunkSize; }
    // Sets the growth step. Below 1 fails with error 5, above kMaxCharacters with error 6.
    void chunkSize(int size);

    QString toString() const;
    // Replaces the content; the empty text releases the buffer.
    void setText(QStringView text);
    // Empties the content and releases the buffer; the chunk size stays.
    void clear();

    void append(QStringView text);
    void append(QChar c) {
        if (m_length == m_capacity) {
            growTo(qint64(m_length) + 1);
        }
        m_buffer[m_length++] = c.unicode();
    }
    void appendString(QString text) { append(QStringView(text)); }
    // Appends text, then a carriage return and a line feed.
    void appendLine(QStringView text);

    // Inserts before the 0-based position index (0..length()); otherwise error 9.
    void insert(int index, QStringView text);
    void insertString(int index, QString text) { insert(index, QStringView(text)); }
    // Removes count characters from the 0-based position index; out of the content: error 9.
    void remove(int index, int count);

    // 1-based position of the first occurrence of needle in the content from the 1-based
    // position startIndex (0 or less: from the start), or 0. Text mode ignores case.
    int find(QStringView needle, int startIndex = 1,
             CompareMode compare = CompareMode::Binary) const;

    // Gives back spare room in whole chunks until at most one chunk is spare.
    void squeeze();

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
