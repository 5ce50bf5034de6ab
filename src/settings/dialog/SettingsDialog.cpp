/*
 * Builds the controls of the settings dialog, fills them from the user's store and, on
 * "Speichern", hands over to the host for the sign-off or writes the values to both stores. The
 * constructor creates, places and connects the controls first and loads last, because loading
 * needs the boxes and the list to exist. Loading and saving both walk dialogKeys() and ask boxOf()
 * for each key; a key without a check box is taken to be the printer. Until save() runs, changes
 * live in the controls alone, so a cancelled dialog leaves the stores as they were.
 */
#include "settings/dialog/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "platform/PrinterSystem.h"
#include "settings/InstallationConfig.h"
#include "settings/MachineSettings.h"
#include "settings/PrinterChoice.h"
#include "settings/SerialPorts.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "settings/dialog/SettingsDialogHost.h"
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/DesignFont.h"

namespace settings {

namespace {

QCheckBox* makeCheckBox(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

SettingsDialog::SettingsDialog(SettingsDialogServices services, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("Einstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowModality(Qt::ApplicationModal);
    setFont(ui::designFont());
    createControls();
    placeControls();
    connect(m_printerLabel, &ui::ClickableLabel::activated, this,
            &SettingsDialog::onPrinterLabelClicked);
    // Connected to clicked, not toggled: setChecked() emits no clicked, so neither loading nor
    // clearing the box after a "Nein" asks the question again.
    connect(m_signOffBox, &QCheckBox::clicked, this, &SettingsDialog::onSignOffToggled);
    connect(m_cancelButton, &ui::Button::activated, this, &QDialog::reject);
    connect(m_saveButton, &ui::Button::activated, this, &SettingsDialog::save);
    showStoredSettings();
}

QString SettingsDialog::noReceiptEntry() {
    return QStringLiteral("< Kein Ausdruck >");
}

void SettingsDialog::createControls() {
    m_noticeLabel =
        new ui::ClickableLabel(QStringLiteral("noticeLabel"),
                               QStringLiteral("Einstellungen bitte nur in Rücksprache mit Vendaria "
                                              "ändern."),
                               this);
    m_noticeLabel->setAlignment(Qt::AlignCenter);
    // Created between the notice and the printer list because Qt's default tab order follows the
    // order of creation.
    createFlagBoxes();
    m_printerLabel =
        new ui::ClickableLabel(QStringLiteral("printerLabel"), QStringLiteral("Bon drucken"), this);
    m_printerBox = new QComboBox(this);
    m_printerBox->setObjectName(QStringLiteral("printerBox"));
    // With free text ruled out, saveSettings() can write only the text of a listed entry.
    m_printerBox->setEditable(false);
    m_printerBox->setAccessibleName(m_printerLabel->text());
    m_printerLabel->setBuddy(m_printerBox);  // the label a screen reader names the list by
    m_signOffBox =
        makeCheckBox(QStringLiteral("signOffBox"), QStringLiteral("Gerät abmelden"), this);
    QPalette red = m_signOffBox->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_signOffBox->setPalette(red);
    m_cancelButton =
        new ui::Button(QStringLiteral("cancelButton"), QStringLiteral("Abbrechen"), this);
    m_saveButton = new ui::Button(QStringLiteral("saveButton"), QStringLiteral("Speichern"), this);
    // Return in a check box or the list must not press a button of the dialog.
    for (ui::Button* button : {m_cancelButton, m_saveButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// The name stored with each box is what boxOf() compares with the keys of dialogKeys(). A flag
// whose name is not among them would never be loaded or saved.
void SettingsDialog::createFlagBoxes() {
    for (const Setting* flag : dialogFlags()) {
        m_flagBoxes.append(
            {flag->name, makeCheckBox(flag->dialogBox.objectName, flag->dialogBox.caption, this)});
    }
}

void SettingsDialog::placeControls() {
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_printerLabel);
    printerRow->addWidget(m_printerBox, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_saveButton);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    column->addWidget(m_noticeLabel);
    // A check box as wide as its text: a click beside the text does not toggle it.
    for (const FlagBox& flag : m_flagBoxes) {
        column->addWidget(flag.box, 0, Qt::AlignLeft);
    }
    column->addLayout(printerRow);
    column->addWidget(m_signOffBox, 0, Qt::AlignLeft);
    column->addSpacing(8);
    column->addLayout(buttonRow);
}

QCheckBox* SettingsDialog::boxOf(const QString& key) const {
    for (const FlagBox& flag : m_flagBoxes) {
        if (flag.key == key) {
            return flag.box;
        }
    }
    return nullptr;
}

// The list is filled first because selectPrinter() looks for the stored text among its entries.
// stored[i] belongs to keys[i], so the two lists must keep the same order and length.
void SettingsDialog::showStoredSettings() {
    fillPrinterList();
    const QStringList keys = dialogKeys();
    const QStringList stored = UserSettings(m_services.locations).readEach(keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (QCheckBox* box = boxOf(keys[i])) {
            // Ticked only for the very text a ticked box is saved as, whatever rule the
            // terminal reads the flag by.
            box->setChecked(flagIsOn(FlagRule::ExactlyOne, stored[i]));
        } else {
            selectPrinter(stored[i]);
        }
    }
    m_signOffBox->setChecked(false);
}

// The no-receipt entry must stay at index 0: selectPrinter() falls back to it and saveSettings()
// recognises it by that index. Entries are appended without clearing, so a second call would
// double the list.
void SettingsDialog::fillPrinterList() {
    m_printerBox->addItem(noReceiptEntry());
    m_printerBox->addItems(m_services.printers.installedPrinters());
    const InstallationConfig config(m_services.locations);
    for (int port : SerialPorts::installedComPorts(config.read(), m_services.serialPorts)) {
        m_printerBox->addItem(settings::PrinterChoice::serialPort(port).text());
    }
}

// Needs the exact text, case and blanks included. A stored printer that is no longer listed leaves
// index 0 selected, and the next save then replaces it with "". Among equal entries the last one
// wins.
void SettingsDialog::selectPrinter(const QString& printer) {
    m_printerBox->setCurrentIndex(0);
    for (int i = 0; i < m_printerBox->count(); ++i) {
        if (m_printerBox->itemText(i) == printer) {
            m_printerBox->setCurrentIndex(i);
        }
    }
}

// Steps to the next entry and wraps around: with five entries, index 4 gives (4 + 1) % 5 = 0. The
// count is at least 1, thanks to the no-receipt entry.
void SettingsDialog::onPrinterLabelClicked() {
    m_printerBox->setCurrentIndex((m_printerBox->currentIndex() + 1) % m_printerBox->count());
}

void SettingsDialog::onSignOffToggled(bool ticked) {
    if (ticked && !m_services.host.askSignOff()) {
        m_signOffBox->setChecked(false);
    }
}

// A ticked sign-off discards the other changes and leaves ending the program to signOffDevice().
// Otherwise the settings must be written before the host is told to end the program.
void SettingsDialog::save() {
    if (m_signOffBox->isChecked()) {
        m_services.host.signOffDevice();
    } else {
        saveSettings();
        m_services.host.endProgramAtOnce();
    }
    accept();
}

void SettingsDialog::saveSettings() const {
    // Decided by the index, so the caption of the first entry never reaches the stores.
    const QString printer =
        m_printerBox->currentIndex() == 0 ? QString() : m_printerBox->currentText();
    QList<std::pair<QString, QString>> values;
    for (const QString& key : dialogKeys()) {
        const QCheckBox* box = boxOf(key);
        values.append({key, box != nullptr ? flagText(box->isChecked()) : printer});
    }
    using MachineSettings::Scope;
    const platform::SettingsLocations& where = m_services.locations;
    MachineSettings::createKey(where, Scope::LocalMachine, kMachineSection);
    for (const auto& [key, value] : values) {
        MachineSettings::writeValue(where, Scope::LocalMachine, kMachineSection, key, value);
    }
    // Written whatever became of the machine-wide values, so a user without write access there
    // still keeps the settings.
    const UserSettings store(where);
    for (const auto& [key, value] : values) {
        store.write(key, value);
    }
}

}  // namespace settings
