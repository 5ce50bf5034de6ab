#pragma once

#include <QString>

// The "printer" setting names either the serial thermal printer on a numbered port
// ("A2 Micro an COM3") or the device name of an installed printer, or it is empty.
namespace settings {

// The one rule for an empty setting: it chooses no printer, and no receipt is printed. At the
// counter nothing is said about it; the tools say so (noPrinterText). Any other value names a
// printer, blanks included, and a printer that is not there is a failure to report.
bool choosesNoPrinter(const QString& printerSetting);

// What the tools say of a setting that chooses no printer.
QString noPrinterText();

// The name of the serial thermal printer as it stands in the setting, before the port.
QString serialPrinterMark();

// The setting that chooses the serial thermal printer on port number port.
QString serialPrinterSetting(int port);

// Whether the "printer" setting names the serial thermal printer (anywhere, case counts).
bool isSerialPrinter(const QString& printerSetting);

// The serial port number of a "printer" setting: its characters from the 16th on (what
// follows the mark) read as a leading decimal number, blanks skipped, rounded; 0 when
// there is none.
int serialPortNumber(const QString& printerSetting);

}  // namespace settings
