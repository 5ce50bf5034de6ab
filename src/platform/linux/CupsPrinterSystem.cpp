#include "platform/linux/CupsPrinterSystem.h"

#include <cups/cups.h>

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

bool CupsPrinterSystem::pdfReaderPresent() {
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

}  // namespace platform
