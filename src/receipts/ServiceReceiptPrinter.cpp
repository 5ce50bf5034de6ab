/*
 * Delivers the receipt of a committed booking on one of two roads, chosen by the printer's kind:
 * marked-up text turned into commands for a serial line, or a PDF handed to a print queue. Each
 * road first downloads within the time left of the commit's operation and only then touches its
 * device. Failures end in reportFailure, which shows the description and yields the false that
 * printReceipt returns. On the PDF road the bytes lie in a temporary file, removed once the queue
 * or the desktop has them; when delivery fails it stays, and the message names its path.
 */
#include "receipts/ServiceReceiptPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/PrinterSystem.h"
#include "platform/Prompt.h"
#include "platform/SerialPort.h"
#include "receipts/DesktopFileName.h"
#include "receipts/ReceiptDownload.h"
#include "receipts/ReceiptMarkup.h"
#include "service/AnswerText.h"
#include "service/TempFile.h"
#include "service/VoucherService.h"
#include "settings/InstallationConfig.h"
#include "transport/Windows1252.h"

namespace receipts {

namespace {

const QString kTwoLineBreaks = QStringLiteral("\r\n\r\n");

// Creates the file, which must not exist yet (not even as a link), readable by its owner
// only, and writes the bytes; "" or a German description. A file left incomplete is removed.
QString writeNewFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The permissions go in with the creation itself: set afterwards, they would leave a moment in
    // which other users could open the receipt.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2")
            .arg(path, file.errorString());
    }
    // write may only fill QFile's buffer, so a full disk can show up as late as the flush; both
    // must succeed before the file counts as written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Taken before close and remove, which reset the file's error.
        const QString why = file.errorString();
        file.close();
        file.remove();
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, why);
    }
    file.close();
    return {};
}

// The downloaded PDF in a private file of the temporary folder: the name of a tempFile
// reservation with ".pdf" appended. The reservation is removed with this object.
class TemporaryPdf {
public:
    // After a failure path() is empty or names a file that was not written, so error() has to be
    // asked first.
    explicit TemporaryPdf(const QByteArray& bytes) : m_reservation(service::tempFile()) {
        if (m_reservation.isEmpty()) {
            m_error = QStringLiteral("Im temporären Ordner %1 kann keine Datei angelegt werden.")
                          .arg(QDir::tempPath());
            return;
        }
        m_path = m_reservation + QStringLiteral(".pdf");
        m_error = writeNewFile(m_path, bytes);
    }
    // Only the reservation goes here. The PDF is left to the road that made it, because a failure
    // message may send the employee to it.
    ~TemporaryPdf() {
        if (!m_reservation.isEmpty()) {
            QFile::remove(m_reservation);
        }
    }
    TemporaryPdf(const TemporaryPdf&) = delete;
    TemporaryPdf& operator=(const TemporaryPdf&) = delete;

    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }

private:
    QString m_reservation;
    QString m_path;
    QString m_error;
};

QString whereItStays(const QString& pdfFile) {
    return QStringLiteral("Der Beleg liegt als PDF unter %1.").arg(pdfFile);
}

}  // namespace

ServiceReceiptPrinter::ServiceReceiptPrinter(ReceiptServices services)
    : m_services(std::move(services)) {}

bool ServiceReceiptPrinter::printReceipt(const service::ServiceAnswer& commitAnswer,
                                         const QString& transactionId,
                                         const settings::PrinterChoice& printer) {
    // The kind None leaves the switch and is reported below it, before anything is downloaded.
    switch (printer.kind()) {
        case settings::PrinterChoice::Kind::None:
            break;
        case settings::PrinterChoice::Kind::SerialPort:
            return printOnSerialPrinter(commitAnswer, transactionId, printer.port());
        case settings::PrinterChoice::Kind::PrintQueue:
            return printThroughCups(commitAnswer, transactionId, printer.text());
    }
    return reportFailure(settings::noPrinterText());
}

// The download counts within the commit's operation: it gets what is left of its bound.
bool ServiceReceiptPrinter::printOnSerialPrinter(const service::ServiceAnswer& commitAnswer,
                                                 const QString& transactionId, int port) {
    const ReceiptDocument text =
        downloadReceipt(m_services.api, transactionId, ReceiptForm::MarkedUpText,
                        m_services.api.timeLeftOf(commitAnswer));
    if (!text.ok()) {
        return reportFailure(text.failure);
    }
    const QString failure = sendToSerialPrinter(Windows1252::decode(text.bytes), port);
    // An empty description is success; otherwise the report supplies the false.
    return failure.isEmpty() || reportFailure(failure);
}

QString ServiceReceiptPrinter::sendToSerialPrinter(const QString& text, int port) {
    // The limit counts the markup signs too: 65536 characters still pass, 65537 are refused.
    if (text.size() > kMaxSerialText) {
        return QStringLiteral(
                   "Der Beleg ist mit %1 Zeichen zu lang für den Belegdrucker "
                   "(höchstens %2).")
            .arg(text.size())
            .arg(kMaxSerialText);
    }
    const QString device = settings::InstallationConfig(m_services.locations).serialDevice(port);
    if (device.isEmpty()) {
        return QStringLiteral("Die serielle Schnittstelle COM%1 gibt es nicht.").arg(port);
    }
    platform::SerialPort& line = m_services.serialPort;
    if (!line.open(device, kBaudRate)) {
        return line.errorText();
    }
    const bool sent =
        ReceiptMarkup::send(text, [&line](const QByteArray& piece) { return line.write(piece); });
    // Read before the port is closed, so that it describes the failed write and not the closing.
    const QString writeError = sent ? QString() : line.errorText();
    // Closed on both outcomes, so that the port is free for the next receipt. The result counts as
    // well: a piece that write accepted may still be waiting to go out.
    const bool drained = line.close();
    if (!sent) {
        return writeError;
    }
    return drained ? QString() : line.errorText();
}

bool ServiceReceiptPrinter::printThroughCups(const service::ServiceAnswer& commitAnswer,
                                             const QString& transactionId, const QString& queue) {
    const QString reference = service::dataText(commitAnswer, QStringLiteral("code"));
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_services.announcePrinting) {
        m_services.announcePrinting();
    }
    // Measured after the announcement, which lets the window's pending events run.
    const ReceiptDocument pdf = downloadReceipt(m_services.api, transactionId, ReceiptForm::Pdf,
                                                m_services.api.timeLeftOf(commitAnswer));
    if (!pdf.ok()) {
        return reportFailure(pdf.failure);
    }
    const TemporaryPdf file(pdf.bytes);
    if (!file.error().isEmpty()) {
        return reportFailure(file.error());
    }
    if (!m_services.printers.printingSystemAnswers()) {
        m_services.prompt.error(QStringLiteral("Acrobat Reader nicht gefunden.") + kTwoLineBreaks +
                                    QStringLiteral("Der Ausdruck wurde als PDF auf den Desktop "
                                                   "gespeichert."),
                                QStringLiteral("Acrobat Reader"));
        return saveOnDesktop(pdf.bytes, file.path(), reference);
    }
    const platform::PrintResult job = m_services.printers.printFile(
        queue, file.path(), reference.isEmpty() ? QStringLiteral("Beleg") : reference);
    // The PDF is kept after a refused job, so the employee can still print it by hand from the
    // path shown.
    if (!job.accepted()) {
        return reportFailure(job.errorText + QStringLiteral("\r\n") + whereItStays(file.path()));
    }
    // The scheduler holds its own copy of the job.
    QFile::remove(file.path());
    return true;
}

// The PDF moves to the desktop under the booking reference; an existing file there stays
// as it is, and so does the temporary PDF then.
bool ServiceReceiptPrinter::saveOnDesktop(const QByteArray& bytes, const QString& pdfFile,
                                          const QString& reference) {
    // An unset function counts as having no desktop. mkpath also succeeds for a folder that is
    // there already.
    const QString folder = m_services.desktopFolder ? m_services.desktopFolder() : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return reportFailure(QStringLiteral("Der Desktop-Ordner ist nicht verfügbar. ") +
                             whereItStays(pdfFile));
    }
    const QString target = QDir(folder).filePath(desktopFileName(reference));
    // exists() follows links and is false for one whose target is missing, so isSymLink is needed
    // to see a dangling link as a taken name. writeNewFile would refuse either; asking here gives
    // the clearer message.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        return reportFailure(
            QStringLiteral("Auf dem Desktop gibt es schon die Datei %1; sie bleibt unverändert. ")
                .arg(target) +
            whereItStays(pdfFile));
    }
    if (const QString error = writeNewFile(target, bytes); !error.isEmpty()) {
        return reportFailure(error + QLatin1Char(' ') + whereItStays(pdfFile));
    }
    // Removed only when the desktop copy is complete: the failure exits above name this file as
    // the place where the receipt still lies.
    QFile::remove(pdfFile);
    return true;
}

bool ServiceReceiptPrinter::reportFailure(const QString& description) {
    m_services.prompt.message(printFailedText() + kTwoLineBreaks + description);
    return false;
}

}  // namespace receipts
