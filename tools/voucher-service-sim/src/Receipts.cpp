/*
 * Turns one booked transaction into a receipt, either as printer markup text or as a small
 * hand-built PDF. Both forms take their lines from receiptLines, which holds each line with and
 * without markup signs, so their wording must be kept equal there. Text stays UTF-8 until
 * toWindows1252 turns it into single bytes, the last step for the printer text and the step before
 * escaping for the PDF.
 */
#include "src/Receipts.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace sim {

namespace {

// Windows-1252 bytes 0x80..0x9F and the code points they stand for (0 = undefined).
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeCodePoint(char32_t cp) {
    // In these ranges the code page agrees with Unicode, so the code point is the byte: U+00FC
    // becomes 0xFC. The others must be found in the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) {
            // The table index is the distance from 0x80: 0x20AC sits at index 0 and becomes byte
            // 0x80.
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

std::string groupedCardNumber(const std::string& number) {
    std::string out;
    for (std::size_t i = 0; i < number.size(); ++i) {
        // The space goes in before a character, not after a group, so none is left at the end:
        // "12345678" gives "1234 5678".
        if (i > 0 && i % 4 == 0) {
            out += ' ';
        }
        out += number[i];
    }
    return out;
}

std::string kindTitle(TransactionKind kind) {
    return kind == TransactionKind::Activation ? "Verkauf" : "Einlösung";
}

struct ReceiptLine {
    std::string markup;  // with markup signs
    std::string plain;   // for the PDF
};

std::vector<ReceiptLine> receiptLines(const ReceiptData& r) {
    // Redemptions are booked as negative amounts but print without the sign: -500 shows as 5,00 €,
    // and the title tells the direction.
    const std::string amount = germanAmount(r.amount < 0 ? -r.amount : r.amount) + " €";
    std::vector<ReceiptLine> lines = {
        {"..==Vendaria Gutschein==", "Vendaria Gutschein"},
        {".." + r.shopName, r.shopName},
        {"", ""},
        {"**" + kindTitle(r.kind) + "**", kindTitle(r.kind)},
        {"Karte: " + groupedCardNumber(r.cardNumber), "Karte: " + groupedCardNumber(r.cardNumber)},
        {"Betrag: " + amount, "Betrag: " + amount},
        {"Restguthaben: " + germanAmount(r.balanceAfter) + " €",
         "Restguthaben: " + germanAmount(r.balanceAfter) + " €"},
    };
    if (r.isTest) {
        lines.push_back({"##TESTKARTE##", "TESTKARTE"});
    }
    lines.push_back({"__Buchungsreferenz__", "Buchungsreferenz"});
    lines.push_back({"..." + r.reference, r.reference});
    lines.push_back({"Datum: " + r.bookedAt, "Datum: " + r.bookedAt});
    lines.push_back({"", ""});
    lines.push_back({"..===Vielen Dank!===", "Vielen Dank!"});
    return lines;
}

std::string pdfStringLiteral(const std::string& win1252) {
    std::string out = "(";
    for (const char c : win1252) {
        // Parentheses delimit a PDF string and the backslash escapes, so a lone ")" in a shop name
        // would otherwise end the string early.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

std::string pageContent(const ReceiptData& receipt) {
    // Sets 10 point type and 12 point line spacing, starting 20 points below the top of the 400
    // point page. T* moves down one line after each string, so empty lines still take their space.
    std::string content = "BT\n/F1 10 Tf\n12 TL\n20 380 Td\n";
    for (const ReceiptLine& line : receiptLines(receipt)) {
        content += pdfStringLiteral(toWindows1252(line.plain)) + " Tj T*\n";
    }
    return content + "ET\n";
}

}  // namespace

std::string serviceAmount(Cents cents) {
    // The sign is split off first because -50 / 100 is 0 and would lose it: -50 gives "-0.50".
    const Cents magnitude = cents < 0 ? -cents : cents;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    return buffer;
}

std::string germanAmount(Cents cents) {
    std::string text = serviceAmount(cents);
    // The text ends in a point and two digits, so the point is the third character from the end.
    text[text.size() - 3] = ',';
    return text;
}

std::string toWindows1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = lead;
        // The lead byte tells how many bytes follow and supplies the top bits. For the euro sign,
        // E2 82 AC, the code point grows from 0x2 to 0x82 to 0x20AC.
        if (lead >= 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        }
        // The size test stops at the end of the text when the last sequence is cut off.
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += encodeCodePoint(cp);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return out;
}

std::string receiptMarkupText(const ReceiptData& receipt) {
    std::string text;
    for (const ReceiptLine& line : receiptLines(receipt)) {
        text += line.markup + "\n";
    }
    // The printer road never sends the last character; a closing line feed absorbs that.
    return toWindows1252(text + "\n");
}

std::string receiptPdf(const ReceiptData& receipt) {
    const std::string content = pageContent(receipt);
    // An object's number is its position here plus one, and references such as "5 0 R" rely on
    // that, so inserting an object means renumbering them.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 227 400] /Resources << /Font << /F1 4 0 R "
        ">> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    // The comment after the header marks the file as binary, as PDF writers do.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table needs the byte
        // position where the object begins.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 heads the list of free objects, so five objects make six entries.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        // A table entry must be exactly 20 bytes long, which is why a space stands before the line
        // feed.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace sim
