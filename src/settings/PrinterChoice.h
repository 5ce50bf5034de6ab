#pragma once

#include <QString>

namespace settings {

// The receipt printer that the "printer" setting chooses: none (the empty text), the serial
// thermal printer on a numbered port ("A2 Micro an COM3"), or a queue of the printing system
// by its name (any other text, blanks included). parse is the one place that reads the text.
class PrinterChoice {
public:
    enum class Kind { None, SerialPort, PrintQueue };

    // No printer: no receipt is printed.
    PrinterChoice() = default;

    // The choice a stored "printer" text stands for. The serial printer's mark counts
    // anywhere in the text, with its case; its port is the text from the 16th character on
    // (what follows the mark) read as a leading decimal number, blanks skipped, rounded; 0
    // when there is none.
    static PrinterChoice parse(const QString& setting);
    // The serial thermal printer on port number port, as the settings dialog offers it.
    static PrinterChoice serialPort(int port);

    Kind kind() const { return m_kind; }
    bool choosesPrinter() const { return m_kind != Kind::None; }
    // The serial port's number; 0 for a choice that is no serial printer.
    int port() const { return m_port; }
    // The text as stored: for a print queue its name, "" for none.
    const QString& text() const { return m_text; }

    bool operator==(const PrinterChoice&) const = default;

private:
    PrinterChoice(Kind kind, QString text, int port)
        : m_kind(kind), m_text(std::move(text)), m_port(port) {}

    Kind m_kind = Kind::None;
    QString m_text;
    int m_port = 0;
};

// What the tools say of a setting that chooses no printer. At the counter nothing is said of
// it; any other value names a printer, and a printer that is not there is a failure to report.
QString noPrinterText();

}  // namespace settings
