#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "transport/JsonValue.h"

// The booking journal: what this till booked, one JSON object per line, appended as each step
// happens, in a file per local day in the data folder (journal/2026-12-16.jsonl). Every line
// has these members:
//   "time"     local time with its UTC offset, "2026-12-16T17:05:09+01:00"
//   "system"   the device's system code ("11")
//   "version"  the program's version
//   "program"  "vendaria-retailer" or "vendaria-ctl"
//   "step"     one of the steps below, with its own members:
//   "check"    "card", "outcome" ("sale", "redemption", "not bookable", "refused",
//              "unusable"); for a card the service described also "state", "kind" ("fixed",
//              "variable", "staff"), "test" (true/false), "faceValue" and "balance" (service
//              text form); "message" for a refusal
//   "reserve"  "action" ("sale", "redemption"), "card", "amount" (the amount chosen, plain
//              decimal text; "0" for a fixed voucher's face value), "outcome" ("reserved",
//              "refused"); "transaction" and "bookedAmount" (service text form, a redemption's
//              minus sign dropped) when reserved; "message" when refused
//   "commit"   "transaction", "outcome" ("sent": written before the request goes out;
//              "committed", "refused", "no answer": the request may have reached the service,
//              its answer did not arrive); "reference" when the commit's answer committed it;
//              "message" when refused or without an answer.
//              "action", "card", "bookedAmount" when known: this program reserved the booking
//              in the same run, or settling read them from the journal. "confirmation"
//              "receipt" on a "committed" line written because the service served the
//              transaction's receipt, which it does only for a stored booking, after the
//              commit's own answer left it uncertain (such a line has no "reference": the
//              receipt's download gives none).
//   "receipt"  "transaction", "outcome" ("printed", "failed"), "printer" (the setting's value)
// Never the employee code, its hash, a token or the API key.
namespace journal {

inline const QString kTime = QStringLiteral("time");
inline const QString kSystem = QStringLiteral("system");
inline const QString kVersion = QStringLiteral("version");
inline const QString kProgram = QStringLiteral("program");
inline const QString kStep = QStringLiteral("step");
inline const QString kCard = QStringLiteral("card");
inline const QString kOutcome = QStringLiteral("outcome");
inline const QString kState = QStringLiteral("state");
inline const QString kKind = QStringLiteral("kind");
inline const QString kTest = QStringLiteral("test");
inline const QString kFaceValue = QStringLiteral("faceValue");
inline const QString kBalance = QStringLiteral("balance");
inline const QString kMessage = QStringLiteral("message");
inline const QString kAction = QStringLiteral("action");
inline const QString kAmount = QStringLiteral("amount");
inline const QString kTransaction = QStringLiteral("transaction");
inline const QString kBookedAmount = QStringLiteral("bookedAmount");
inline const QString kReference = QStringLiteral("reference");
inline const QString kPrinter = QStringLiteral("printer");
inline const QString kConfirmation = QStringLiteral("confirmation");

inline const QString kCheckStep = QStringLiteral("check");
inline const QString kReserveStep = QStringLiteral("reserve");
inline const QString kCommitStep = QStringLiteral("commit");
inline const QString kReceiptStep = QStringLiteral("receipt");

inline const QString kSale = QStringLiteral("sale");
inline const QString kRedemption = QStringLiteral("redemption");
inline const QString kReserved = QStringLiteral("reserved");
inline const QString kRefused = QStringLiteral("refused");
inline const QString kCommitted = QStringLiteral("committed");
inline const QString kNoAnswer = QStringLiteral("no answer");
inline const QString kSent = QStringLiteral("sent");
inline const QString kByReceipt = QStringLiteral("receipt");  // value of kConfirmation
inline const QString kPrinted = QStringLiteral("printed");
inline const QString kFailed = QStringLiteral("failed");

// The line table: every step with its outcomes and members, for what writes lines and what
// reads them. Every line also has kTime, kSystem, kVersion and kProgram (texts) and kStep.
enum class MemberType {
    Text,
    Boolean,
    Amount,  // a text that is a non-negative decimal number ("7.50", "0")
};

struct MemberRule {
    QString name;
    MemberType type;
    QStringList values = {};       // the values it may take; any when empty
    QStringList requiredFor = {};  // the outcomes whose lines carry it, never empty there
};

struct StepRule {
    QString step;
    QStringList outcomes;
    QList<MemberRule> members;  // besides kStep and kOutcome
};

// The members every line has besides kStep and kOutcome.
const QList<MemberRule>& commonMembers();
const QList<StepRule>& lineTable();
// The rule of a step; nullptr for a step the table does not know.
const StepRule* stepRule(const QString& step);

// The folder of the journal files in the data folder: DATA/journal, one YYYY-MM-DD.jsonl per
// local day.
QString journalFolder(const QString& dataFolder);

// Where the booking core records its steps. A step that cannot be recorded never stops the
// booking.
class BookingJournal {
public:
    virtual ~BookingJournal() = default;

    // Records one step (the members of its line, without time, system, version and program).
    virtual void record(const JsonObject& step) = 0;
};

}  // namespace journal
