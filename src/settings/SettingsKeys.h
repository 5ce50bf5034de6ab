#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace settings {

// The keys of section "RetailerApp" of the per-user store; the machine-wide key
// "Software\Vendaria" holds values of the same names.
namespace Key {
inline const QString token = QStringLiteral("token");
inline const QString system = QStringLiteral("system");
inline const QString touch = QStringLiteral("touch");
inline const QString close = QStringLiteral("close");
inline const QString log = QStringLiteral("log");
inline const QString printer = QStringLiteral("printer");
inline const QString confighelp = QStringLiteral("confighelp");
inline const QString apikey = QStringLiteral("apikey");
}  // namespace Key

// What a setting's text stands for.
enum class SettingKind {
    Text,
    // On or off; written as "1" or "0" (flagText).
    Flag,
};

// How the stored text of a flag is read as on or off. Each flag has its own rule, kept for
// what the terminal already does with values the dialog never writes (" 1", "", "yes").
enum class FlagRule {
    // On only for exactly "1".
    ExactlyOne,
    // On for "1" with blanks (U+0020) around it.
    OneAfterTrimmingBlanks,
    // On for "1" with any white space (blanks, tabs, line breaks) around it.
    OneAfterTrimmingWhiteSpace,
    // Off only for "0" with blanks around it; any other text, the empty text too, is on.
    AnythingButZero,
};

// A flag's check box in the settings dialog.
struct DialogBox {
    QString objectName;
    QString caption;
    // Place among the dialog's check boxes, top first.
    int row = 0;
};

// One setting of the terminal. The table of them (allSettings) is the one place where a
// setting's default and role are written down; the stores, the migration, the sign-off and the
// settings dialog read it.
struct Setting {
    QString name;
    // The text read when the per-user store holds no value.
    QString defaultValue = {};
    // Part of the device enrolment: held by the machine-wide key too, copied to a new user by
    // migrateMachineSettings and deleted by the sign-off.
    bool enrolment = false;
    // A credential: written to both stores only in protected form.
    bool storedProtected = false;
    // When the per-user store holds no value, the installation config's value of the same name
    // in section [Service] comes before defaultValue.
    bool installationFallback = false;
    // Chosen in the settings dialog, which saves these settings in table order.
    bool inDialog = false;
    SettingKind kind = SettingKind::Text;
    // For a flag: how its text is read (flagIsOn).
    FlagRule flagRule = FlagRule::ExactlyOne;
    // For a flag in the dialog: its check box.
    DialogBox dialogBox = {};
};

// Every setting; the enrolment settings in the order in which the sign-off deletes them.
const QList<Setting>& allSettings();
// The setting of this name, nullptr for a name the table does not hold.
const Setting* findSetting(QStringView name);
// The names of the enrolment settings, in table order.
QStringList enrolmentKeys();
// The names of the settings chosen in the settings dialog, in table order.
QStringList dialogKeys();
// The flags that the settings dialog shows as check boxes, in the order of their rows.
QList<const Setting*> dialogFlags();

// Whether the text of a flag reads as on by this rule.
bool flagIsOn(FlagRule rule, QStringView text);
// Whether the text of the flag of this name reads as on by the flag's own rule; false for a
// name that is not a flag.
bool flagIsOn(QStringView name, QStringView text);
// The text stored for a flag that is on or off: "1" or "0".
QString flagText(bool on);

// The section of the machine-wide store (machine.ini) that holds the terminal's values; it is
// named after the registry key the values lived under on the original platform.
inline const QString kMachineSection = QStringLiteral("Software\\Vendaria");

// The text with blanks (U+0020 only) removed at both ends, as settings are compared.
QString trimSpaces(QStringView text);

// Whether a value of this name is a credential that is stored only in protected form.
bool isProtectedKey(QStringView key);

}  // namespace settings
