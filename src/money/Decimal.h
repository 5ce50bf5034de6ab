#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

// Exact decimal number: a 96-bit unsigned mantissa, a sign and a decimal scale of 0 to 28,
// so 28 to 29 significant digits. The value is kept normalised (no trailing fraction zeros,
// zero without sign), so 12.50 and 12.5 are the same value with the text "12.5".
class Decimal {
public:
    static constexpr int kMaxScale = 28;
    // Longest text form: sign, 29 digits, point and up to 28 leading fraction zeros.
    static constexpr int kMaxTextLength = 60;

    Decimal() = default;  // zero

    // Reads the number syntax of JSON texts: optional sign, digits with an optional point
    // (always the point, whatever the locale), optional exponent "e"/"E" with optional sign.
    // Fraction digits beyond scale 28 (or beyond 29 significant digits) are rounded half away
    // from zero. nullopt for bad syntax or a magnitude beyond 79228162514264337593543950335.
    static std::optional<Decimal> parse(QStringView text);
    static Decimal fromInt(qint64 value);
    // a + b, exact whenever the sum has at most 29 significant digits and scale 28; otherwise
    // rounded as parse rounds. nullopt when the sum is beyond the range.
    static std::optional<Decimal> sum(const Decimal& a, const Decimal& b);
    // Whether the text has the number syntax above, whatever its magnitude.
    static bool isNumberSyntax(QStringView text);

    // Plain text form: "-" when negative, the integer digits, "." and the fraction digits only
    // when there is a fraction. No grouping, no exponent, never a locale's decimal comma.
    QString toString() const;
    // Writes the text form into out (room for kMaxTextLength characters); returns its length.
    int toChars(char16_t* out) const;
    double toDouble() const;

    bool isZero() const { return m_lo == 0 && m_mid == 0 && m_hi == 0; }
    bool isNegative() const { return m_negative; }
    int scale() const { return m_scale; }

    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    quint32 m_lo = 0;
    quint32 m_mid = 0;
    quint32 m_hi = 0;
    quint8 m_scale = 0;
    bool m_negative = false;

    friend class DecimalBuilder;
};
