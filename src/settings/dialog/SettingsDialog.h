#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "platform/SettingsLocations.h"

class QCheckBox;
class QComboBox;

namespace platform {
class PrinterSystem;
class SerialPortProbe;
}  // namespace platform

namespace ui {
class Button;
class ClickableLabel;
}  // namespace ui

namespace settings {

class SettingsDialogHost;

// What the settings dialog works with. Everything referred to must outlive the dialog.
struct SettingsDialogServices {
    platform::PrinterSystem& printers;
    const platform::SerialPortProbe& serialPorts;
    platform::SettingsLocations locations;
    SettingsDialogHost& host;
};

// The settings dialog: the five settings of the terminal and the device sign-off. It fills
// itself from the stores when it is created; "Speichern" writes the settings to the
// machine-wide store and the user's store and ends the program.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(SettingsDialogServices services, QWidget* owner);

    // The first entry of the printer list: no receipt, saved as "".
    static QString noReceiptEntry();

private:
    // A flag's check box, built from the table of settings.
    struct FlagBox {
        QString key;
        QCheckBox* box;
    };

    void createControls();
    void createFlagBoxes();
    void placeControls();
    // The check box of a setting; nullptr for "printer", which the list holds.
    QCheckBox* boxOf(const QString& key) const;
    void showStoredSettings();
    void fillPrinterList();
    void selectPrinter(const QString& printer);
    void onPrinterLabelClicked();
    void onSignOffToggled(bool ticked);
    void save();
    void saveSettings() const;

    SettingsDialogServices m_services;
    ui::ClickableLabel* m_noticeLabel = nullptr;
    ui::ClickableLabel* m_printerLabel = nullptr;
    QComboBox* m_printerBox = nullptr;
    QCheckBox* m_signOffBox = nullptr;
    ui::Button* m_cancelButton = nullptr;
    ui::Button* m_saveButton = nullptr;
    // In the order of their rows.
    QList<FlagBox> m_flagBoxes;
};

}  // namespace settings
