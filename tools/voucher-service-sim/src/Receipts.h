#pragma once

#include <string>
#include <string_view>

#include "sim/VoucherServiceSim.h"

namespace sim {

// What a receipt shows about one stored transaction.
struct ReceiptData {
    std::string shopName;
    std::string reference;
    std::string cardNumber;
    bool isTest = false;
    TransactionKind kind = TransactionKind::Activation;
    Cents amount = 0;        // booked amount (negative for a redemption)
    Cents balanceAfter = 0;  // card balance after the booking
    std::string bookedAt;    // "16.12.2026 10:05"
};

// "25.00", "-5.00": how the service writes amounts.
std::string serviceAmount(Cents cents);
// "25,00": how receipts show amounts.
std::string germanAmount(Cents cents);
// UTF-8 to Windows-1252 bytes; characters outside the code page become '?'.
std::string toWindows1252(std::string_view utf8);

// Receipt as text with the printer's markup signs (".." centre, "..." right, "**" bold,
// "__" underline, "##" reverse, "==" / "===" size), lines ended by LF, in Windows-1252.
std::string receiptMarkupText(const ReceiptData& receipt);
// The same receipt as a one-page PDF document (text in WinAnsiEncoding).
std::string receiptPdf(const ReceiptData& receipt);

}  // namespace sim
