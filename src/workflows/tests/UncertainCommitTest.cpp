// A commit whose answer never came: the cashier learns that the booking may be stored, sees
// its transaction id, and may send the same commit again; the journal keeps what happened.

#include <QDir>
#include <QFile>

#include "transport/JsonReader.h"
#include "workflows/tests/BookingFixture.h"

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
    // The outcomes of the journal's commit lines, in order.
    QStringList journalCommits() const { return journalOutcomes(qs("commit")); }
    // The outcomes of the journal's lines of one step, in order.
    QStringList journalOutcomes(const QString& stepName) const {
        QStringList outcomes;
        for (const QString& name : QDir(journalFolder()).entryList(QDir::Files, QDir::Name)) {
            QFile file(journalFolder() + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QByteArray& line : file.readAll().split('\n')) {
                const JsonValue value = JSON::parseJson(QString::fromUtf8(line));
                const JsonObject* step = value.asObject();
                if (step && step->value(qs("step")).toText() == stepName) {
                    outcomes << step->value(qs("outcome")).toText();
                }
            }
        }
        return outcomes;
    }
};

struct RepeatCase {
    const char* name;
    sim::FaultKind fault;
    bool storedFirst;  // the lost answer's commit was stored
};

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.name;
}

class RepeatedCommit : public UncertainCommit, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedCommit, IsOfferedWithTheTransactionIdAndNeverBooksTwice) {
    const RepeatCase& c = GetParam();
    setting(Key::printer, qs("Bon"));
    const QString id = sellWithLostAnswer(c.fault);
    prompt.answers = {true};
    click(button(commit(), "commitButton"));

    ASSERT_GE(prompt.boxes.size(), 2);
    const auto& question = prompt.boxes.at(0);
    EXPECT_TRUE(question.yesNo);
    EXPECT_EQ(question.title, qs("Buchung ungewiss"));
    EXPECT_TRUE(question.text.contains(qs("Transaktion: ") + id)) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(qs("Jetzt erneut abschließen?")));
    EXPECT_EQ(commitsOf(id), 2u);
    EXPECT_TRUE(stored(id));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    const auto& outcome = prompt.boxes.last();
    if (c.storedFirst) {
        // The service refuses the second commit of a stored booking: still no false "failed".
        EXPECT_EQ(outcome.title, qs("Buchung ungewiss"));
        EXPECT_TRUE(outcome.text.contains(qs("vendaria-ctl receipt ") + id));
        EXPECT_TRUE(receipts.prints.isEmpty());
        EXPECT_EQ(journalCommits(), (QStringList{qs("no answer"), qs("refused")}));
    } else {
        EXPECT_EQ(outcome.title, qs("Erfolgreich"));
        ASSERT_EQ(receipts.prints.size(), 1);
        EXPECT_EQ(receipts.prints[0].transactionId, id);
        EXPECT_EQ(journalCommits(), (QStringList{qs("no answer"), qs("committed")}));
        EXPECT_EQ(journalOutcomes(qs("receipt")), QStringList{qs("printed")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RepeatedCommit,
    ::testing::Values(RepeatCase{"LostAfterStoring", sim::FaultKind::CutOffAnswer, true},
                      RepeatCase{"DroppedBeforeStoring", sim::FaultKind::DropConnection, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UncertainCommit, NoLeavesItUncertainAndSendsNothingMore) {
    const QString id = sellWithLostAnswer(sim::FaultKind::CutOffAnswer);
    prompt.answers = {false};
    click(button(commit(), "commitButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes.at(0).title, qs("Buchung ungewiss"));
    EXPECT_EQ(commitsOf(id), 1u);
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_TRUE(state().transactionId.isEmpty());
    EXPECT_EQ(journalCommits(), QStringList{qs("no answer")});
}

TEST_F(UncertainCommit, ARefusalTheServiceAnsweredKeepsItsMessage) {
    const QString id = sellWithLostAnswer(sim::FaultKind::StatusError);
    click(button(commit(), "commitButton"));
    ASSERT_FALSE(prompt.boxes.isEmpty());
    EXPECT_EQ(prompt.boxes.last().title, qs("Fehlgeschlagen"));
    EXPECT_FALSE(prompt.boxes.last().yesNo);
    EXPECT_EQ(commitsOf(id), 1u);
    EXPECT_EQ(journalCommits(), QStringList{qs("refused")});
}

}  // namespace
}  // namespace bookingtest
