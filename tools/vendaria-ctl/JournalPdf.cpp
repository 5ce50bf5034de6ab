#include "vendaria-ctl/JournalPdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ctl {

namespace {

constexpr int kResolution = 300;
constexpr qreal kMarginMm = 15;
constexpr int kPointSize = 9;

}  // namespace

QByteArray journalPdf(const QString& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setTitle(QStringLiteral("Buchungsjournal"));
    writer.setCreator(QStringLiteral("vendaria-ctl"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kPointSize);
    painter.setFont(font);
    const QFontMetrics metrics(font, &writer);
    const int pageHeight = writer.height();
    int baseline = metrics.ascent();
    for (const QString& line : text.split(u'\n')) {
        if (baseline + metrics.descent() > pageHeight) {
            writer.newPage();
            baseline = metrics.ascent();
        }
        painter.drawText(0, baseline, line);
        baseline += metrics.lineSpacing();
    }
    painter.end();
    return bytes;
}

}  // namespace ctl
