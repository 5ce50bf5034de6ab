#include "settings/dialog/Einstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "platform/PrinterSystem.h"
#include "settings/GVUtilities.h"
#include "settings/InstallationConfig.h"
#include "settings/ModuleComPort.h"
#include "settings/PrinterSetting.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "settings/dialog/EinstellungenHost.h"
#include "ui/DesignFont.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"

namespace settings {

namespace {

const QString kTicked = QStringLiteral("1");
const QString kNotTicked = QStringLiteral("0");

QCheckBox* makeCheckBox(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

QString flagOf(const QCheckBox* box) {
    return box->isChecked() ? kTicked : kNotTicked;
}

}  // namespace

Einstellungen::Einstellungen(EinstellungenServices services, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)) {
    setObjectName(QStringLiteral("Einstellungen"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    setWindowModality(Qt::ApplicationModal);
    setFont(ui::designFont());
    createControls();
    placeControls();
    connect(Label1, &ui::roLabel::Click, this, &Einstellungen::Label1_Click);
    connect(CheckDelete, &QCheckBox::clicked, this, &Einstellungen::CheckDelete_Click);
    connect(roCommandCancel, &ui::roCommand::Click, this, &QDialog::reject);
    connect(roCommandSave, &ui::roCommand::Click, this, &Einstellungen::roCommandSave_Click);
    Form_Load();
}

QString Einstellungen::noReceiptEntry() {
    return QStringLiteral("< Kein Ausdruck >");
}

void Einstellungen::createControls() {
    Label2 = new ui::roLabel(QStringLiteral("Label2"),
                             QStringLiteral("Einstellungen bitte nur in Rücksprache mit Vendaria "
                                            "ändern."),
                             this);
    Label2->setAlignment(Qt::AlignCenter);
    CheckTouch = makeCheckBox(QStringLiteral("CheckTouch"),
                              QStringLiteral("Touch-Bildschirm (Ziffernblock)"), this);
    CheckClose =
        makeCheckBox(QStringLiteral("CheckClose"), QStringLiteral("Programm beenden"), this);
    CheckConfigHelp = makeCheckBox(QStringLiteral("CheckConfigHelp"),
                                   QStringLiteral("Kein Hinweis zu diesem Dialog"), this);
    CheckLog =
        makeCheckBox(QStringLiteral("CheckLog"), QStringLiteral("Protokolldatei schreiben"), this);
    Label1 = new ui::roLabel(QStringLiteral("Label1"), QStringLiteral("Bon drucken"), this);
    ComboPrinter = new QComboBox(this);
    ComboPrinter->setObjectName(QStringLiteral("ComboPrinter"));
    ComboPrinter->setEditable(false);
    ComboPrinter->setAccessibleName(Label1->caption());
    Label1->setBuddy(ComboPrinter);  // the label a screen reader names the list by
    CheckDelete =
        makeCheckBox(QStringLiteral("CheckDelete"), QStringLiteral("Gerät abmelden"), this);
    QPalette red = CheckDelete->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    CheckDelete->setPalette(red);
    roCommandCancel =
        new ui::roCommand(QStringLiteral("roCommandCancel"), QStringLiteral("Abbrechen"), this);
    roCommandSave =
        new ui::roCommand(QStringLiteral("roCommandSave"), QStringLiteral("Speichern"), this);
    // Return in a check box or the list must not press a button of the dialog.
    for (ui::roCommand* button : {roCommandCancel, roCommandSave}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void Einstellungen::placeControls() {
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(Label1);
    printerRow->addWidget(ComboPrinter, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(roCommandCancel);
    buttonRow->addStretch(1);
    buttonRow->addWidget(roCommandSave);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);  // not resizable
    column->addWidget(Label2);
    // A check box as wide as its text: a click beside the text does not toggle it.
    for (QCheckBox* box : {CheckTouch, CheckClose, CheckConfigHelp, CheckLog}) {
        column->addWidget(box, 0, Qt::AlignLeft);
    }
    column->addLayout(printerRow);
    column->addWidget(CheckDelete, 0, Qt::AlignLeft);
    column->addSpacing(8);
    column->addLayout(buttonRow);
}

QCheckBox* Einstellungen::boxOf(const QString& key) const {
    const std::pair<const QString&, QCheckBox*> boxes[] = {{Key::touch, CheckTouch},
                                                           {Key::close, CheckClose},
                                                           {Key::log, CheckLog},
                                                           {Key::confighelp, CheckConfigHelp}};
    for (const auto& [name, box] : boxes) {
        if (name == key) {
            return box;
        }
    }
    return nullptr;
}

void Einstellungen::Form_Load() {
    fillPrinterList();
    const QStringList keys = DialogKeys();
    const QStringList stored = UserSettings(m_services.locations).readEach(keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (QCheckBox* box = boxOf(keys[i])) {
            box->setChecked(stored[i] == kTicked);
        } else {
            selectPrinter(stored[i]);
        }
    }
    CheckDelete->setChecked(false);
}

void Einstellungen::fillPrinterList() {
    ComboPrinter->addItem(noReceiptEntry());
    ComboPrinter->addItems(m_services.printers.installedPrinters());
    const InstallationConfig config(m_services.locations);
    for (int port : ModuleComPort::GetinstalledComports(config, m_services.serialPorts)) {
        ComboPrinter->addItem(settings::SerialPrinterSetting(port));
    }
}

void Einstellungen::selectPrinter(const QString& printer) {
    ComboPrinter->setCurrentIndex(0);
    for (int i = 0; i < ComboPrinter->count(); ++i) {
        if (ComboPrinter->itemText(i) == printer) {
            ComboPrinter->setCurrentIndex(i);
        }
    }
}

void Einstellungen::Label1_Click() {
    ComboPrinter->setCurrentIndex((ComboPrinter->currentIndex() + 1) % ComboPrinter->count());
}

void Einstellungen::CheckDelete_Click(bool ticked) {
    if (ticked && !m_services.host.AskSignOff()) {
        CheckDelete->setChecked(false);
    }
}

void Einstellungen::roCommandSave_Click() {
    if (CheckDelete->isChecked()) {
        m_services.host.SignOffDevice();
    } else {
        saveSettings();
        m_services.host.endProgramAtOnce();
    }
    accept();
}

void Einstellungen::saveSettings() const {
    const QString printer =
        ComboPrinter->currentIndex() == 0 ? QString() : ComboPrinter->currentText();
    QList<std::pair<QString, QString>> values;
    for (const QString& key : DialogKeys()) {
        const QCheckBox* box = boxOf(key);
        values.append({key, box != nullptr ? flagOf(box) : printer});
    }
    using GVUtilities::RegRoot;
    const platform::SettingsLocations& where = m_services.locations;
    GVUtilities::CreateRegKey(where, RegRoot::LocalMachine, kMachineKeyPath);
    for (const auto& [key, value] : values) {
        GVUtilities::WriteRegValue(where, RegRoot::LocalMachine, kMachineKeyPath, key, value);
    }
    const UserSettings store(where);
    for (const auto& [key, value] : values) {
        store.write(key, value);
    }
}

}  // namespace settings
