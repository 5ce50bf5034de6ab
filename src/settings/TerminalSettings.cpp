#include "settings/TerminalSettings.h"

#include <QStringList>

#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace settings {

TerminalSettings TerminalSettings::read(const UserSettings& store) {
    const QStringList keys{Key::system, Key::touch,   Key::close,
                           Key::log,    Key::printer, Key::confighelp};
    const QStringList texts = store.readEach(keys);
    TerminalSettings values;
    values.system = texts.at(0);
    values.touchKeypad = flagIsOn(Key::touch, texts.at(1));
    values.closeAfterBooking = flagIsOn(Key::close, texts.at(2));
    values.requestLog = flagIsOn(Key::log, texts.at(3));
    values.printer = PrinterChoice::parse(texts.at(4));
    values.aboutHintHidden = flagIsOn(Key::confighelp, texts.at(5));
    return values;
}

}  // namespace settings
