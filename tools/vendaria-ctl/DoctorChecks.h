#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "service/ServiceStack.h"
#include "settings/InstallationConfig.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "vendaria-ctl/Doctor.h"
#include "vendaria-ctl/QuietPrompt.h"

// The checks of vendaria-ctl doctor, one function each, and what they share.
namespace ctl::doctor {

// A service URL that was reached over verified TLS, with the time its Date header names
// (invalid without one) and this machine's time when the answer came.
struct ReachedService {
    QString system;
    QDateTime serviceTime;
    QDateTime localTime;
};

// One run of the checks: what they read, what they found so far, and what a later check needs
// of an earlier one (the services reached, the finding before it).
struct Examination {
    explicit Examination(const DoctorServices& doctorServices)
        : services(doctorServices),
          config(doctorServices.locations),
          snapshot(config.read()),
          user(doctorServices.locations),
          chosen(settings::TerminalSettings::read(user)),
          stack(doctorServices.locations, doctorServices.programFolder, prompt,
                doctorServices.runner, service::StackSeams{&doctorServices.clock, {}}) {}

    void add(Finding finding) { findings.append(std::move(finding)); }

    const DoctorServices& services;
    settings::InstallationConfig config;
    settings::InstallationConfig::Snapshot snapshot;
    settings::UserSettings user;
    // The per-user settings, read once for the run.
    settings::TerminalSettings chosen;
    QuietPrompt prompt;
    service::ServiceStack stack;
    QList<ReachedService> reached;
    QList<Finding> findings;
};

inline Finding ok(const QString& check, const QString& detail) {
    return {Finding::Verdict::Ok, check, detail, {}};
}
inline Finding fault(const QString& check, const QString& detail, const QString& remedy) {
    return {Finding::Verdict::Fault, check, detail, remedy};
}
inline Finding skipped(const QString& check, const QString& detail) {
    return {Finding::Verdict::Skipped, check, detail, {}};
}

// The installation (DoctorInstallationChecks.cpp).
void checkConfig(Examination& e);
void checkCaFile(Examination& e);
void checkHashTool(Examination& e);
void checkDataFolder(Examination& e);
void checkRequestLog(Examination& e);
void checkGroup(Examination& e);
// The service (DoctorServiceChecks.cpp): each service URL reached, the device known to its
// service, the clock against the service's.
void checkServiceUrls(Examination& e);
void checkEnrolment(Examination& e);
void checkClock(Examination& e);
// The receipt printer (DoctorPrinterCheck.cpp).
void checkPrinter(Examination& e);
// The booking journal (DoctorJournalCheck.cpp); after checkDataFolder.
void checkJournal(Examination& e);

}  // namespace ctl::doctor
