// The per-user settings read typed from the real store.

#include "settings/TerminalSettings.h"

#include <gtest/gtest.h>

#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "support/TempSettingsLocations.h"

namespace {

using settings::PrinterChoice;
using settings::TerminalSettings;
using settings::UserSettings;
namespace Key = settings::Key;

class TerminalSettingsRead : public ::testing::Test {
protected:
    TempSettingsLocations temp;
    // Declared after temp because members are initialised in declaration order and the store is
    // built from temp's locations.
    UserSettings store{temp.where()};
};

TEST_F(TerminalSettingsRead, AnEmptyStoreGivesTheTableDefaults) {
    const TerminalSettings values = TerminalSettings::read(store);
    EXPECT_EQ(values.system, QString());
    EXPECT_FALSE(values.touchKeypad);
    EXPECT_FALSE(values.closeAfterBooking);
    EXPECT_FALSE(values.requestLog);
    EXPECT_FALSE(values.aboutHintHidden);
    EXPECT_EQ(values.printer, PrinterChoice());
}

TEST_F(TerminalSettingsRead, EveryValueIsReadTyped) {
    store.write(Key::system, QStringLiteral("12"));
    store.write(Key::touch, QStringLiteral("1"));
    // Blanks around a flag are ignored, so this still reads as true.
    store.write(Key::close, QStringLiteral(" 1 "));
    store.write(Key::log, QStringLiteral("0"));
    // Text of this form is recognised as a serial port: COM3 gives port number 3 and not a print
    // queue of that name.
    store.write(Key::printer, QStringLiteral("A2 Micro an COM3"));
    store.write(Key::confighelp, QStringLiteral("1"));

    const TerminalSettings values = TerminalSettings::read(store);

    EXPECT_EQ(values.system, QStringLiteral("12"));
    EXPECT_TRUE(values.touchKeypad);
    EXPECT_TRUE(values.closeAfterBooking);
    EXPECT_FALSE(values.requestLog);
    EXPECT_TRUE(values.aboutHintHidden);
    EXPECT_EQ(values.printer, PrinterChoice::serialPort(3));
}

TEST_F(TerminalSettingsRead, APrinterNameIsAQueueAsStored) {
    // The blanks belong to the queue name and must survive, unlike those around a flag. Trimming
    // here would change the name that is later looked up.
    store.write(Key::printer, QStringLiteral(" Bon "));
    const PrinterChoice printer = TerminalSettings::read(store).printer;
    // Text that does not have the serial port form is taken as a queue name.
    EXPECT_EQ(printer.kind(), PrinterChoice::Kind::PrintQueue);
    EXPECT_EQ(printer.text(), QStringLiteral(" Bon "));
}

}  // namespace
