#include "service/UncaughtException.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/Clock.h"
#include "platform/SettingsLocations.h"
#include "service/CredentialMask.h"
#include "service/RequestLog.h"

namespace service {

namespace {

QString readableTypeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// The type of the exception error holds, found by rethrowing it.
QString typeOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type != nullptr ? readableTypeName(*type) : QStringLiteral("unbekannt");
    }
}

QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return {};
    }
}

[[noreturn]] void reportAndAbort() {
    const std::exception_ptr error = std::current_exception();
    const QString report =
        QStringLiteral("Programmabbruch: ") +
        (error ? QStringLiteral("nicht behandelte Ausnahme ") + describeException(error)
               : QStringLiteral("std::terminate ohne Ausnahme"));
    std::fputs((report + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    try {
        const platform::SystemClock clock;
        RequestLog(platform::SettingsLocations::fromEnvironment(), clock)
            .writeLog(QStringLiteral("ERROR: ") + report);
    } catch (...) {
        // The report on standard error stands.
    }
    std::abort();
}

}  // namespace

QString describeException(const std::exception_ptr& error) {
    if (!error) {
        return {};
    }
    const QString text = textOf(error);
    const QString described =
        text.isEmpty() ? typeOf(error) : typeOf(error) + QStringLiteral(": ") + text;
    return maskRequestLine(maskAnswerTokens(described));
}

void installTerminateReport() {
    std::set_terminate(&reportAndAbort);
}

}  // namespace service
