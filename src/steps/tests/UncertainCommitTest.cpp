// A commit whose answer never came: the cashier learns that the booking may be stored, sees
// its transaction id, and may send the same commit again; a booking the service stored ends
// committed (asked by its receipt when the answers leave it open); the journal keeps what
// happened.

#include <QDir>
#include <QFile>

#include "steps/tests/BookingFixture.h"
#include "transport/JsonReader.h"

namespace bookingtest {
namespace {

class UncertainCommit : public BookingTest {
protected:
    // A fixed voucher sold up to the commit panel; the commit's answer will be lost by fault.
    QString sellWithLostAnswer(sim::FaultKind fault) {
        checkCard(Demo::fixedInactive);
        click(button(create(), "sellButton"));
        confirmWith("1234");
        EXPECT_EQ(shown(), qs("CommitPanel"));
        const QString id = state().transactionId;
        injectFault("transactions/" + id.toStdString(), fault, 1, "PUT");
        return id;
    }
    bool stored(const QString& id) const {
        for (const sim::Transaction& t : simulator().transactions()) {
            if (t.id == id.toLongLong()) {
                return t.state == sim::TransactionState::Stored;
            }
        }
        return false;
    }
    std::size_t commitsOf(const QString& id) const {
        return requests("PUT", "transactions/" + id.toStdString()).size();
    }
    // Downloads of the transaction's receipt, each a question whether the service has it.
    std::size_t receiptChecks(const QString& id) const {
        return requests("GET", "transactions/" + id.toStdString() + "/print").size();
    }
    // The outcomes of the journal's commit lines, in order.
    QStringList journalCommits() const { return journalOutcomes(qs("commit")); }
    // The outcomes of the journal's lines of one step, in order.
    QStringList journalOutcomes(const QString& stepName) const {
        QStringList outcomes;
        for (const JsonObject& step : journalLines(stepName)) {
            outcomes << step.value(qs("outcome")).toText();
        }
        return outcomes;
    }
    // A member of the journal's last commit line ("" without it).
    QString lastCommitMember(const QString& member) const {
        const QList<JsonObject> lines = journalLines(qs("commit"));
        return lines.isEmpty() || !lines.last().contains(member)
                   ? QString()
                   : lines.last().value(member).toText();
    }
    // The journal's lines of one step, in order.
    QList<JsonObject> journalLines(const QString& stepName) const {
        QList<JsonObject> lines;
        for (const QString& name : QDir(journalFolder()).entryList(QDir::Files, QDir::Name)) {
            QFile file(journalFolder() + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QByteArray& line : file.readAll().split('\n')) {
                const JsonValue value = JSON::parseJson(QString::fromUtf8(line));
                const JsonObject* step = value.asObject();
                if (step && step->value(qs("step")).toText() == stepName) {
                    lines << *step;
                }
            }
        }
        return lines;
    }
};

// The outcome of a commit whose answer was lost, as the cashier answers the question to
// repeat it (once).
struct LostAnswerCase {
    const char* name;
    sim::FaultKind fault;  // how the first commit's answer is lost
    bool repeat;           // the cashier's answer: "Ja" sends the commit again
    bool storedFirst;      // the service stored the first commit
    QStringList commits;   // the journal's commit lines
    std::size_t commitsSent;
};

void PrintTo(const LostAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class LostCommitAnswer : public UncertainCommit,
                         public ::testing::WithParamInterface<LostAnswerCase> {};

// Whichever way it goes, a booking the service stored ends "Erfolgreich" with its receipt,
// without a refusal in between, and is journaled committed.
TEST_P(LostCommitAnswer, EndsCommittedWithItsReceiptWhenTheServiceStoredIt) {
    const LostAnswerCase& c = GetParam();
    setting(Key::printer, qs("Bon"));
    const QString id = sellWithLostAnswer(c.fault);
    prompt.answers = {c.repeat};
    click(button(commit(), "commitButton"));

    ASSERT_EQ(prompt.boxes.size(), 2) << prompt.boxes.last().text.toStdString();
    const auto& question = prompt.boxes.at(0);
    EXPECT_TRUE(question.yesNo);
    EXPECT_EQ(question.title, qs("Buchung ungewiss"));
    EXPECT_TRUE(question.text.contains(qs("Transaktion: ") + id)) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(qs("Jetzt erneut abschließen?")));
    EXPECT_EQ(prompt.boxes.at(1).title, qs("Erfolgreich"));
    EXPECT_EQ(commitsOf(id), c.commitsSent);
    EXPECT_TRUE(stored(id));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    ASSERT_EQ(receipts.prints.size(), 1);
    EXPECT_EQ(receipts.prints[0].transactionId, id);
    EXPECT_EQ(journalCommits(), c.commits);
    EXPECT_EQ(journalOutcomes(qs("receipt")), QStringList{qs("printed")});
    // Settled by the receipt only where the commit's own answer never said so.
    const bool settled = c.storedFirst;
    EXPECT_EQ(receiptChecks(id), settled ? 1u : 0u);
    EXPECT_EQ(lastCommitMember(qs("confirmation")), settled ? qs("receipt") : QString());
    // Without the commit's answer no reference is known: the receipt is named by the id.
    const JsonObject* data = receipts.prints[0].commitAnswer.value(qs("data")).asObject();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->value(qs("code")).toText() == qs("Beleg-") + id, settled);
}

const QString kSent = qs("sent");
const QString kNoAnswer = qs("no answer");
const QString kCommitted = qs("committed");

INSTANTIATE_TEST_SUITE_P(
    Faults, LostCommitAnswer,
    ::testing::Values(
        // The repeat is refused as committed already: its refusal gives way to the settling.
        LostAnswerCase{"RepeatAfterStoring",
                       sim::FaultKind::CutOffAnswer,
                       true,
                       true,
                       {kSent, kNoAnswer, kSent, qs("refused"), kCommitted},
                       2},
        LostAnswerCase{"RepeatAfterDroppedBeforeStoring",
                       sim::FaultKind::DropConnection,
                       true,
                       false,
                       {kSent, kNoAnswer, kSent, kCommitted},
                       2},
        LostAnswerCase{"NoAfterStoring",
                       sim::FaultKind::CutOffAnswer,
                       false,
                       true,
                       {kSent, kNoAnswer, kCommitted},
                       1}),
    [](const auto& info) { return std::string(info.param.name); });

// Lost before the service stored it, and the cashier says "Nein": the service is asked once,
// has no receipt, and the booking stays uncertain.
TEST_F(UncertainCommit, NoLeavesItUncertainWhenTheServiceHasNoReceipt) {
    setting(Key::printer, qs("Bon"));
    const QString id = sellWithLostAnswer(sim::FaultKind::DropConnection);
    prompt.answers = {false};
    click(button(commit(), "commitButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes.at(0).title, qs("Buchung ungewiss"));
    EXPECT_EQ(commitsOf(id), 1u);
    EXPECT_EQ(receiptChecks(id), 1u);
    EXPECT_FALSE(stored(id));
    EXPECT_TRUE(receipts.prints.isEmpty());
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_TRUE(state().transactionId.isEmpty());
    EXPECT_EQ(journalCommits(), (QStringList{kSent, kNoAnswer}));
}

// A repeat refused for a booking the service did not store: its reason is shown once, in the
// commit's own box, with the way to check later.
TEST_F(UncertainCommit, ARefusedRepeatOfAnUnstoredBookingKeepsItsReasonInOneBox) {
    const QString id = sellWithLostAnswer(sim::FaultKind::DropConnection);
    sim::Fault refusal;
    refusal.kind = sim::FaultKind::StatusError;
    refusal.body = "Die Reservierung ist abgelaufen.";
    injectFault("transactions/" + id.toStdString(), refusal, "PUT");
    prompt.answers = {true};
    click(button(commit(), "commitButton"));

    ASSERT_EQ(prompt.boxes.size(), 2);
    const auto& outcome = prompt.boxes.at(1);
    EXPECT_EQ(outcome.title, qs("Buchung ungewiss"));
    EXPECT_TRUE(outcome.text.contains(qs("Die Reservierung ist abgelaufen.")));
    EXPECT_TRUE(outcome.text.contains(qs("vendaria-ctl receipt ") + id));
    EXPECT_EQ(receiptChecks(id), 1u);
    EXPECT_TRUE(receipts.prints.isEmpty());
    EXPECT_EQ(journalCommits(), (QStringList{kSent, kNoAnswer, kSent, qs("refused")}));
}

TEST_F(UncertainCommit, ARefusalTheServiceAnsweredKeepsItsMessage) {
    const QString id = sellWithLostAnswer(sim::FaultKind::StatusError);
    click(button(commit(), "commitButton"));
    ASSERT_FALSE(prompt.boxes.isEmpty());
    EXPECT_EQ(prompt.boxes.last().title, qs("Fehlgeschlagen"));
    EXPECT_FALSE(prompt.boxes.last().yesNo);
    EXPECT_EQ(commitsOf(id), 1u);
    EXPECT_EQ(receiptChecks(id), 0u);
    EXPECT_EQ(journalCommits(), (QStringList{qs("sent"), qs("refused")}));
}

}  // namespace
}  // namespace bookingtest
