#include "vendaria-ctl/Doctor.h"

#include <algorithm>
#include <array>

#include "vendaria-ctl/DoctorChecks.h"

namespace ctl {

namespace {

using Verdict = Finding::Verdict;

// The checks in the order the report shows them; a check may use what an earlier one found.
constexpr std::array kChecks = {
    &doctor::checkConfig,     &doctor::checkCaFile,    &doctor::checkServiceUrls,
    &doctor::checkHashTool,   &doctor::checkEnrolment, &doctor::checkPrinter,
    &doctor::checkDataFolder, &doctor::checkJournal,   &doctor::checkRequestLog,
    &doctor::checkGroup,      &doctor::checkClock,
};

QString verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Ok:
            return QStringLiteral("OK");
        case Verdict::Fault:
            return QStringLiteral("FEHLER");
        case Verdict::Skipped:
            return QStringLiteral("ÜBERSPRUNGEN");
    }
    return {};
}

}  // namespace

Doctor::Doctor(DoctorServices services) : m_services(std::move(services)) {}

QList<Finding> Doctor::run() const {
    doctor::Examination examination(m_services);
    for (const auto check : kChecks) {
        check(examination);
    }
    return examination.findings;
}

QString formatFinding(const Finding& finding) {
    QString line = verdictText(finding.verdict).leftJustified(13) + finding.check +
                   QStringLiteral(": ") + finding.detail;
    if (!finding.remedy.isEmpty()) {
        line +=
            finding.detail.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
        line += QStringLiteral("Abhilfe: ") + finding.remedy;
    }
    return line;
}

QString summaryLine(const QList<Finding>& findings) {
    const auto failed = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.verdict != Verdict::Ok; });
    return failed == 0 ? QStringLiteral("Alle Prüfungen bestanden.")
                       : QStringLiteral("%1 von %2 Prüfungen nicht bestanden.")
                             .arg(failed)
                             .arg(findings.size());
}

bool allHold(const QList<Finding>& findings) {
    return std::all_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.verdict == Verdict::Ok; });
}

}  // namespace ctl
