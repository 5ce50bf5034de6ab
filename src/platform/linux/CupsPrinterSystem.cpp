#include "platform/linux/CupsPrinterSystem.h"

#include <cups/cups.h>

#include <QFile>

namespace platform {

QStringList CupsPrinterSystem::installedPrinters() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].instance != nullptr) {
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        }
        names.append(name);
    }
    cupsFreeDests(count, dests);
    return names;
}

bool CupsPrinterSystem::printingSystemAnswers() {
    // Any IPP answer, even "no default printer", shows that the scheduler is there.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (http == nullptr) {
        return false;
    }
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(http);
    return answered;
}

PrintResult CupsPrinterSystem::printFile(const QString& printer, const QString& filePath,
                                         const QString& title) {
    const QByteArray name = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = printer.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        const bool unknown = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ||
                             cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
        return {0, unknown ? QStringLiteral("Der Drucker „%1“ ist nicht eingerichtet.").arg(printer)
                           : QStringLiteral("Der Drucker „%1“ ist nicht erreichbar: %2")
                                 .arg(printer, QString::fromUtf8(cupsLastErrorString()))};
    }
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(filePath).constData(),
                       title.toUtf8().constData(), dest->num_options, dest->options);
    cupsFreeDests(1, dest);
    if (job == 0) {
        return {0, QStringLiteral("Der Drucker „%1“ hat den Auftrag abgelehnt: %2")
                       .arg(printer, QString::fromUtf8(cupsLastErrorString()))};
    }
    return {job, {}};
}

}  // namespace platform
