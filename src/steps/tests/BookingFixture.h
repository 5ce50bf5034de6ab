#pragma once

// The real main window of an enrolled terminal on the card number panel, talking to the
// in-process simulator; keys and clicks go through Qt's event delivery to the focused control.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "panels/AmountBox.h"
#include "panels/CardNumberPanel.h"
#include "panels/CommitPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "shell/tests/KeyQueue.h"
#include "shell/tests/ShellFixture.h"
#include "steps/BookingFlow.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"

namespace bookingtest {

using Demo = sim::DemoData;
namespace Key = settings::Key;

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using paneltest::amountBox;
using paneltest::box;
using paneltest::button;
using paneltest::label;
using shelltest::KeyQueue;

class BookingTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        enrol();
        startWindow();
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
    }

    panels::CardNumberPanel& scan() const {
        return panel<panels::CardNumberPanel>("CardNumberPanel");
    }
    panels::SalePanel& create() const { return panel<panels::SalePanel>("SalePanel"); }
    panels::RedeemPanel& redeem() const { return panel<panels::RedeemPanel>("RedeemPanel"); }
    panels::EmployeeCodePanel& user() const {
        return panel<panels::EmployeeCodePanel>("EmployeeCodePanel");
    }
    panels::CommitPanel& commit() const { return panel<panels::CommitPanel>("CommitPanel"); }
    const booking::BookingState& state() const { return window->booking().booking().state(); }

    QString shown() const { return visiblePanels().join(QLatin1Char(',')); }

    // Types each character as a key press and release into whatever has the focus.
    static void type(const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), static_cast<char>(c.unicode()));
        }
    }
    static void type(const char* text) { type(qs(text)); }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void clickInto(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton); }

    QStringList cardBoxes() const {
        QStringList texts;
        for (int i = 0; i < 4; ++i) {
            texts.append(box(scan(), "cardNumberBoxes", i)->text());
        }
        return texts;
    }

    QString joinedBoxes() const { return cardBoxes().join(QString()); }

    // The card number typed into the boxes, then "Weiter" clicked.
    void checkCard(const char* number) {
        type(number);
        click(button(scan(), "nextButton"));
    }

    // The employee code typed, then "Weiter" clicked.
    void confirmWith(const char* code) {
        type(code);
        click(button(user(), "nextButton"));
    }

    // A variable voucher sold from start to end: checked, the amount typed into the clicked
    // sale box, sold, confirmed with 1234 and committed.
    void sellVariableVoucher(const char* number, const char* typed) {
        checkCard(number);
        clickInto(amountBox(create(), "saleAmountBox"));
        type(typed);
        click(button(create(), "sellButton"));
        confirmWith("1234");
        click(button(commit(), "commitButton"));
    }

    std::vector<sim::JournalEntry> requests(const std::string& method,
                                            const std::string& resource) const {
        std::vector<sim::JournalEntry> hits;
        for (const auto& entry : journalFor(resource)) {
            if (entry.method == method) {
                hits.push_back(entry);
            }
        }
        return hits;
    }
    std::size_t cardRequests(const char* number) const {
        return requests("GET", std::string("cards/") + number).size();
    }
    // Commits of any transaction (the booking's id is gone once it has ended).
    std::size_t commitRequests() const {
        std::size_t count = 0;
        for (const auto& entry : journal()) {
            count += entry.method == "PUT" && entry.resource.rfind("transactions/", 0) == 0;
        }
        return count;
    }

    // Where the window was when the latest box opened.
    QStringList panelsAtBox;
    void recordPanelAtEachBox() {
        prompt.onBox = [this] { panelsAtBox.append(shown()); };
    }
};

}  // namespace bookingtest
