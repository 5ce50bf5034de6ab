#pragma once

#include <QObject>
#include <QString>

#include "service/VoucherService.h"

namespace workflows {

class BookingFlow;
class EmployeeCodePanel;

// The employee code panel: four masked boxes of one character, and the booking of the sale
// or redemption as a reserved transaction.
class ConfirmStep : public QObject {
    Q_OBJECT

public:
    ConfirmStep(EmployeeCodePanel& panel, BookingFlow& flow);

    // Shows the panel; its first box clears a complete code left from before.
    void enter();
    // "Weiter".
    void confirmBooking();
    // "Zurück": the panel that the booking came from.
    void back();
    // Empties boxes 0 to 3 (not the hidden fifth box).
    void clearEmployeeCodeBoxes();

    static QString incompleteText();
    static QString incompleteTitle();
    static QString refusedTitle();
    static QString refusedText(const QString& actionCode);
    static QString missingIdText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString employeeCode() const;
    void onCodeBoxKeyReleased(int index);
    void onCodeBoxFocused(int index);
    service::ServiceAnswer book(const QString& code) const;
    void accept(const service::ServiceAnswer& answer);
    void refuse(const QString& reason);

    EmployeeCodePanel& m_panel;
    BookingFlow& m_flow;
};

}  // namespace workflows
