/*
 * Describes the journal's lines as data: which steps there are, which outcomes each may have and
 * which members go with them. commonMembers gives what the lines share and lineTable the part that
 * belongs to a step, while stepRule searches that table by the step's name. Both lists are built
 * at their first use and handed out by reference.
 */
#include "journal/Journal.h"

#include <algorithm>

namespace journal {

namespace {

const QStringList kActions{kSale, kRedemption};

QList<StepRule> makeLineTable() {
    using T = MemberType;
    // No member here names outcomes that require it, so a check line may lack any of them.
    const StepRule check{
        kCheckStep,
        {kSale, kRedemption, QStringLiteral("not bookable"), kRefused, QStringLiteral("unusable")},
        {{kCard, T::Text},
         {kState, T::Text},
         {kKind,
          T::Text,
          {QStringLiteral("fixed"), QStringLiteral("variable"), QStringLiteral("staff")}},
         {kTest, T::Boolean},
         {kFaceValue, T::Text},
         {kBalance, T::Text},
         {kMessage, T::Text}}};
    const StepRule reserve{kReserveStep,
                           {kReserved, kRefused},
                           {{kAction, T::Text, kActions},
                            {kCard, T::Text},
                            {kAmount, T::Amount},
                            {kTransaction, T::Text, {}, {kReserved}},
                            {kBookedAmount, T::Amount},
                            {kMessage, T::Text}}};
    const QStringList commitOutcomes{kSent, kCommitted, kRefused, kNoAnswer};
    // The same list serves as the step's outcomes and as those that require the transaction, so an
    // outcome added to it makes the transaction mandatory there too.
    const StepRule commit{kCommitStep,
                          commitOutcomes,
                          {{kTransaction, T::Text, {}, commitOutcomes},
                           {kAction, T::Text, kActions},
                           {kCard, T::Text},
                           {kBookedAmount, T::Amount},
                           {kReference, T::Text},
                           {kMessage, T::Text},
                           {kConfirmation, T::Text, {kByReceipt}}}};
    const StepRule receipt{kReceiptStep,
                           {kPrinted, kFailed},
                           {{kTransaction, T::Text, {}, {kPrinted, kFailed}}, {kPrinter, T::Text}}};
    return {check, reserve, commit, receipt};
}

}  // namespace

const QList<MemberRule>& commonMembers() {
    static const QList<MemberRule> members{{kTime, MemberType::Text},
                                           {kSystem, MemberType::Text},
                                           {kVersion, MemberType::Text},
                                           {kProgram, MemberType::Text}};
    return members;
}

const QList<StepRule>& lineTable() {
    // C++ runs this initialisation once, even with concurrent first callers. The table is const
    // afterwards, which keeps references and pointers into it valid.
    static const QList<StepRule> table = makeLineTable();
    return table;
}

// The result points into the static table, so the caller must not delete it. The comparison is
// exact, including upper and lower case.
const StepRule* stepRule(const QString& step) {
    const QList<StepRule>& table = lineTable();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const StepRule& r) { return r.step == step; });
    return found == table.end() ? nullptr : &*found;
}

QString journalFolder(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/journal");
}

}  // namespace journal
