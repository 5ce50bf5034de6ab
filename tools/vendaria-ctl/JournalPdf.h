#pragma once

#include <QByteArray>
#include <QString>

namespace ctl {

// The journal report's text as an A4 PDF in a fixed-width font, lines as they are, a new page
// whenever one is full. Needs a GUI application object (fonts); vendaria-ctl makes one, on the
// offscreen platform, for a journal printed on a CUPS printer.
QByteArray journalPdf(const QString& text);

}  // namespace ctl
