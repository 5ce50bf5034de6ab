/*
 * Reads, adds, compares and prints exact decimal numbers, each held as a sign, a 96-bit mantissa
 * in three 32-bit parts and a scale, the number of decimals. Parsing tries a quick path for short
 * plain numbers and otherwise splits the text into digits and an exponent, which are then rounded
 * to fit. Results pass through one normalising builder, so equal values have equal parts, and the
 * comparison and the text output rely on that form. Intermediate values are unsigned 128-bit
 * integers, and the limits below keep them from overflowing.
 */
#include "money/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace {

// A compiler extension; __extension__ keeps pedantic builds from warning about it.
__extension__ typedef unsigned __int128 Wide;

constexpr Wide kMaxMantissa = (Wide(1) << 96) - 1;
// Not every number of 29 digits fits, so code that counts digits must still compare with
// kMaxMantissa.
constexpr int kMaxDigits = 29;  // 79228162514264337593543950335
// Far beyond any exponent that can matter, yet small enough that one more digit can't overflow a
// qint64.
constexpr qint64 kExponentCap = 1'000'000'000;

// Holds 10^0 to 10^38, the largest power of ten that fits in 128 bits. The last multiplication
// wraps, which is defined for unsigned values, and its result isn't used.
constexpr std::array<Wide, 39> makePowersOfTen() {
    std::array<Wide, 39> powers{};
    Wide p = 1;
    for (auto& value : powers) {
        value = p;
        p *= 10;
    }
    return powers;
}
constexpr std::array<Wide, 39> kPowerOfTen = makePowersOfTen();

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Does not check for overflow; callers pass at most 29 digits.
Wide valueOfDigits(const std::string& digits, size_t from, size_t count) {
    Wide value = 0;
    for (size_t i = from; i < from + count; ++i) {
        value = value * 10 + Wide(digits[i] - '0');
    }
    return value;
}

// The digits of a number text: the mantissa digits as written and the power of ten they
// are multiplied with. nullopt when the text is not a number.
struct Digits {
    bool negative = false;
    std::string digits;
    qint64 exponent = 0;
};

// The whole text must be a number; blanks are not skipped. "-12.50e3" gives negative, the digits
// "1250" and the exponent 3 - 2 = 1.
std::optional<Digits> splitNumberText(QStringView text) {
    Digits result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    while (i < n && isDigit(text[i])) {
        result.digits.push_back(char(text[i].unicode()));
        ++i;
    }
    qsizetype fractionDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            result.digits.push_back(char(text[i].unicode()));
            ++fractionDigits;
            ++i;
        }
    }
    if (result.digits.empty()) {
        return std::nullopt;
    }
    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype exponentStart = i;
        while (i < n && isDigit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), kExponentCap);
            ++i;
        }
        // An exponent mark needs at least one digit after it.
        if (i == exponentStart) {
            return std::nullopt;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != n) {
        return std::nullopt;
    }
    result.exponent = exponent - fractionDigits;
    return result;
}

}  // namespace

// Builds normalised values; the only code that touches a Decimal's parts.
class DecimalBuilder {
public:
    // Expects a mantissa of at most kMaxMantissa and a scale from 0 to 28, since the casts below
    // would cut off anything more.
    static Decimal make(bool negative, Wide mantissa, int scale) {
        // Trailing zeros go only while there are decimals: 1250 at scale 2 becomes 125 at scale 1,
        // but 1200 at scale 0 stays.
        while (scale > 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --scale;
        }
        Decimal d;
        d.m_lo = quint32(mantissa);
        d.m_mid = quint32(mantissa >> 32);
        d.m_hi = quint32(mantissa >> 64);
        d.m_scale = quint8(scale);
        // Zero is never negative, so the comparison may decide by the signs alone when they
        // differ.
        d.m_negative = negative && mantissa != 0;
        return d;
    }

    // The common short form ("-12.50", "1234") without building a digit string; nullopt for
    // anything else, which the general reading handles.
    static std::optional<Decimal> fromPlainText(QStringView text) {
        // Numbers of 18 digits fit in a quint64 with room to spare.
        constexpr qsizetype kMaxPlainDigits = 18;
        qsizetype i = 0;
        const qsizetype n = text.size();
        const bool negative = n > 0 && text[0] == u'-';
        if (negative) {
            ++i;
        }
        quint64 value = 0;
        int digits = 0;
        int scale = 0;
        bool seenPoint = false;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                value = value * 10 + (c - u'0');
                ++digits;
                scale += seenPoint ? 1 : 0;
            } else if (c == u'.' && !seenPoint) {
                seenPoint = true;
            } else {
                return std::nullopt;
            }
        }
        // Checked after the loop: with too many digits the value may have wrapped, but then it is
        // thrown away and the general reading starts afresh.
        if (digits == 0 || digits > kMaxPlainDigits) {
            return std::nullopt;
        }
        return make(negative, value, scale);
    }

    // Bound for a mantissa brought to a finer scale, so that a sum of two still fits in Wide.
    static constexpr Wide kAlignLimit = Wide(1) << 126;

    // The value without its last `digits` decimal digits, rounded half away from zero.
    static Wide roundedDown(Wide value, int digits) {
        // Without 2 digits, 1250 leaves 12 and a remainder of 50; twice that reaches 100, so the
        // result is 13. With 0 digits the power is 1 and the value comes back unchanged.
        const Wide power = kPowerOfTen[size_t(digits)];
        const Wide kept = value / power;
        return (value % power) * 2 >= power ? kept + 1 : kept;
    }

    // A magnitude at a scale, rounded to what a Decimal holds when it has too many digits.
    static std::optional<Decimal> fromMagnitude(bool negative, Wide magnitude, int scale) {
        if (magnitude <= kMaxMantissa) {
            return make(negative, magnitude, scale);
        }
        Digits number{negative, {}, -scale};
        for (; magnitude != 0; magnitude /= 10) {
            // Digits come off from the right, so each goes in at the front.
            number.digits.insert(number.digits.begin(), char('0' + int(magnitude % 10)));
        }
        return fromDigits(number);
    }

    static Wide mantissa(const Decimal& d) {
        return (Wide(d.m_hi) << 64) | (Wide(d.m_mid) << 32) | Wide(d.m_lo);
    }

    // a + b with both mantissas at the finer scale of the two. Should the coarser one not fit
    // there, the common scale is lowered and the finer one rounded; the exact sum would then
    // have more digits than a Decimal holds anyway.
    static std::optional<Decimal> sum(const Decimal& a, const Decimal& b) {
        const bool aFiner = a.m_scale >= b.m_scale;
        const Decimal& fine = aFiner ? a : b;
        const Decimal& coarse = aFiner ? b : a;
        int scale = fine.m_scale;
        // Ends at the coarser scale at the latest: the power is 1 there, and a 96-bit mantissa is
        // always below the limit.
        while (mantissa(coarse) > kAlignLimit / kPowerOfTen[size_t(scale - coarse.m_scale)]) {
            --scale;
        }
        const Wide coarseValue = mantissa(coarse) * kPowerOfTen[size_t(scale - coarse.m_scale)];
        const Wide fineValue = roundedDown(mantissa(fine), fine.m_scale - scale);
        if (fine.m_negative == coarse.m_negative) {
            return fromMagnitude(fine.m_negative, fineValue + coarseValue, scale);
        }
        // The smaller magnitude is taken from the larger, as Wide can't go below zero, and the
        // larger one gives the sign.
        return fineValue >= coarseValue
                   ? fromMagnitude(fine.m_negative, fineValue - coarseValue, scale)
                   : fromMagnitude(coarse.m_negative, coarseValue - fineValue, scale);
    }

    // Rounds the digits to at most 29 significant digits and scale 28, half away from zero.
    static std::optional<Decimal> fromDigits(const Digits& number) {
        const std::string& digits = number.digits;
        // Zeros at both ends carry no precision, so they don't count towards the 29 digits.
        const size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            return Decimal();
        }
        const size_t last = digits.find_last_not_of('0');
        const qint64 significant = qint64(last - first + 1);
        // "1200" has the significant digits "12" and the scale -2, meaning 12 * 10^2.
        const qint64 scale = -(number.exponent + qint64(digits.size() - 1 - last));

        if (scale <= 0) {
            // The difference is the number of digits before the point. Testing it first keeps the
            // index within the table and the product within 128 bits.
            if (significant - scale > kMaxDigits) {
                return std::nullopt;
            }
            const Wide value =
                valueOfDigits(digits, first, size_t(significant)) * kPowerOfTen[size_t(-scale)];
            if (value > kMaxMantissa) {
                return std::nullopt;
            }
            return make(number.negative, value, 0);
        }

        // Whichever limit is exceeded further, decimals or digits, decides how many digits are
        // dropped.
        const qint64 drop =
            std::max({scale - Decimal::kMaxScale, significant - kMaxDigits, qint64(0)});
        qint64 newScale = scale - drop;
        // Digits in front of the point would have to go, so the number is too large.
        if (newScale < 0) {
            return std::nullopt;
        }
        const qint64 keep = significant - drop;
        Wide value = keep > 0 ? valueOfDigits(digits, first, size_t(keep)) : 0;
        // keep can be 0 or less for tiny numbers. For 6e-29 it is 0, so the 6 itself is the
        // rounding digit and the result is 1e-28; below 0 the number becomes zero.
        const char roundingDigit =
            (keep >= 0 && keep < significant) ? digits[first + size_t(keep)] : '0';
        if (roundingDigit >= '5') {
            ++value;
        }
        // 29 digits can still exceed the mantissa, as 7.9228162514264337593543950336 does by one;
        // giving up one more decimal makes it fit. Without decimals there is nothing to give up.
        if (value > kMaxMantissa) {
            if (newScale == 0) {
                return std::nullopt;
            }
            value = (value + 5) / 10;
            --newScale;
        }
        return make(number.negative, value, int(newScale));
    }
};

std::optional<Decimal> Decimal::parse(QStringView text) {
    if (const std::optional<Decimal> plain = DecimalBuilder::fromPlainText(text)) {
        return plain;
    }
    const std::optional<Digits> number = splitNumberText(text);
    if (!number) {
        return std::nullopt;
    }
    return DecimalBuilder::fromDigits(*number);
}

bool Decimal::isNumberSyntax(QStringView text) {
    // Looks at the form only: "1e999" passes here, though parse() returns nullopt for it.
    return splitNumberText(text).has_value();
}

std::optional<Decimal> Decimal::sum(const Decimal& a, const Decimal& b) {
    return DecimalBuilder::sum(a, b);
}

Decimal Decimal::fromInt(qint64 value) {
    const bool negative = value < 0;
    // The smallest qint64 has no positive counterpart, so 1 is added before negating and again
    // afterwards in the wider type.
    const Wide magnitude = negative ? Wide(-(value + 1)) + 1 : Wide(value);
    return DecimalBuilder::make(negative, magnitude, 0);
}

// Writes at most 31 characters, a sign, 29 digits and a point, and returns their number; no
// terminating zero is added.
int Decimal::toChars(char16_t* out) const {
    char16_t reversed[kMaxDigits + 1];
    int digitCount = 0;
    Wide value = DecimalBuilder::mantissa(*this);
    // Runs at least once, so zero gives the digit "0".
    do {
        reversed[digitCount++] = char16_t(u'0' + int(value % 10));
        value /= 10;
    } while (value != 0);

    int length = 0;
    if (m_negative) {
        out[length++] = u'-';
    }
    const int integerDigits = digitCount - m_scale;
    // With no digit before the point, zeros fill the gap: 5 at scale 3 has integerDigits -2 and
    // gives "0.005".
    if (integerDigits <= 0) {
        out[length++] = u'0';
        out[length++] = u'.';
        for (int i = 0; i < -integerDigits; ++i) {
            out[length++] = u'0';
        }
    }
    for (int i = digitCount - 1; i >= 0; --i) {
        // 125 at scale 1 gets its point before the last digit, "12.5". The second condition
        // prevents another point after the "0." above.
        if (i == m_scale - 1 && integerDigits > 0) {
            out[length++] = u'.';
        }
        out[length++] = reversed[i];
    }
    return length;
}

QString Decimal::toString() const {
    char16_t text[kMaxTextLength];
    const int length = toChars(text);
    return QString(reinterpret_cast<const QChar*>(text), length);
}

double Decimal::toDouble() const {
    char16_t text[kMaxTextLength];
    char ascii[kMaxTextLength];
    const int length = toChars(text);
    // The characters are all ASCII, so narrowing them loses nothing. from_chars then picks the
    // nearest double and takes no notice of the locale.
    std::transform(text, text + length, ascii, [](char16_t c) { return char(c); });
    double value = 0;
    std::from_chars(ascii, ascii + length, value);
    return value;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.m_negative != b.m_negative) {
        return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    const Wide ma = DecimalBuilder::mantissa(a);
    const Wide mb = DecimalBuilder::mantissa(b);
    // Whole parts are compared first, because bringing a full mantissa to scale 28 could overflow
    // 128 bits.
    const Wide integerA = ma / kPowerOfTen[a.m_scale];
    const Wide integerB = mb / kPowerOfTen[b.m_scale];
    std::strong_ordering magnitude = std::strong_ordering::equal;
    if (integerA != integerB) {
        magnitude =
            integerA < integerB ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
        // A fraction at scale 28 stays below 10^28. For 1.5 and 1.25 the whole parts match, and 5
        // * 10^27 is more than 25 * 10^26.
        const Wide fractionA =
            (ma % kPowerOfTen[a.m_scale]) * kPowerOfTen[Decimal::kMaxScale - a.m_scale];
        const Wide fractionB =
            (mb % kPowerOfTen[b.m_scale]) * kPowerOfTen[Decimal::kMaxScale - b.m_scale];
        if (fractionA != fractionB) {
            magnitude =
                fractionA < fractionB ? std::strong_ordering::less : std::strong_ordering::greater;
        }
    }
    // Both are negative here, so the larger magnitude is the smaller number: -2 comes before -1.
    if (a.m_negative && magnitude != std::strong_ordering::equal) {
        return magnitude == std::strong_ordering::less ? std::strong_ordering::greater
                                                       : std::strong_ordering::less;
    }
    return magnitude;
}
