#pragma once

#include "ui/Panel.h"

namespace panels {

// Completion of a reserved booking: the card, what is booked and for how much.
class CommitPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit CommitPanel(QWidget* parent = nullptr);

    // The commit button is usable again each time the panel is shown, and takes the focus.
    void placeFocus() override;

    // The action's caption ("Verkaufen", "Einlösen") on the panel and its commit button, the
    // amount with its currency and the card number in groups.
    void showBooking(const QString& actionCaption, const QString& amountText,
                     const QString& groupedNumber);
    // The commit button reads "Drucken" while a receipt is under way.
    void showPrinting();
    // The commit button takes no further press until the panel is shown again.
    void disableCommit();

    static QString printingCaption();

signals:
    // The commit button.
    void commitRequested();
    // "Zurück".
    void backRequested();

private:
    ui::ClickableLabel* m_cardCodeLabel;
    ui::ClickableLabel* m_actionCaption;
    ui::ClickableLabel* m_amountLabel;
    ui::Button* m_commitButton;
};

}  // namespace panels
