#include "settings/SettingsKeys.h"

namespace settings {

const QList<Setting>& AllSettings() {
    static const QList<Setting> table = {
        {.name = Key::system, .enrolment = true},
        {.name = Key::token, .enrolment = true, .storedProtected = true},
        {.name = Key::touch, .defaultValue = QStringLiteral("0"), .enrolment = true},
        {.name = Key::close, .defaultValue = QStringLiteral("0"), .enrolment = true},
        {.name = Key::log, .defaultValue = QStringLiteral("0"), .enrolment = true},
        {.name = Key::printer, .enrolment = true},
        {.name = Key::confighelp, .defaultValue = QStringLiteral("0"), .enrolment = true},
        {.name = Key::apikey, .installationFallback = true},
    };
    return table;
}

const Setting* FindSetting(QStringView name) {
    for (const Setting& setting : AllSettings()) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

QStringList EnrolmentKeys() {
    QStringList keys;
    for (const Setting& setting : AllSettings()) {
        if (setting.enrolment) {
            keys.append(setting.name);
        }
    }
    return keys;
}

QString TrimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return text.sliced(begin, end - begin).toString();
}

bool IsProtectedKey(QStringView key) {
    const Setting* setting = FindSetting(key);
    return setting != nullptr && setting->storedProtected;
}

}  // namespace settings
