#pragma once

#include <QDialog>
#include <QString>

#include "platform/SettingsLocations.h"

class QCheckBox;
class QComboBox;

namespace platform {
class PrinterSystem;
class SerialPortProbe;
}  // namespace platform

namespace ui {
class roCommand;
class roLabel;
}  // namespace ui

namespace settings {

class EinstellungenHost;

// What the settings dialog works with. Everything referred to must outlive the dialog.
struct EinstellungenServices {
    platform::PrinterSystem& printers;
    const platform::SerialPortProbe& serialPorts;
    platform::SettingsLocations locations;
    EinstellungenHost& host;
};

// The settings dialog: the five settings of the terminal and the device sign-off. It fills
// itself from the stores when it is created; "Speichern" writes the settings to the
// machine-wide store and the user's store and ends the program.
class Einstellungen : public QDialog {
    Q_OBJECT

public:
    Einstellungen(EinstellungenServices services, QWidget* owner);

    // The first entry of the printer list: no receipt, saved as "".
    static QString noReceiptEntry();
    // The entry of the serial receipt printer on port number port.

    ui::roLabel* Label2;
    QCheckBox* CheckTouch;
    QCheckBox* CheckClose;
    QCheckBox* CheckConfigHelp;
    QCheckBox* CheckLog;
    ui::roLabel* Label1;
    QComboBox* ComboPrinter;
    QCheckBox* CheckDelete;
    ui::roCommand* roCommandCancel;
    ui::roCommand* roCommandSave;

private:
    void createControls();
    void placeControls();
    // The check box of a setting; nullptr for "printer", which the list holds.
    QCheckBox* boxOf(const QString& key) const;
    void Form_Load();
    void fillPrinterList();
    void selectPrinter(const QString& printer);
    void Label1_Click();
    void CheckDelete_Click(bool ticked);
    void roCommandSave_Click();
    void saveSettings() const;

    EinstellungenServices m_services;
};

}  // namespace settings
