#include "settings/SettingsKeys.h"

namespace settings {

const QList<Setting>& allSettings() {
    static const QList<Setting> table = {
        {.name = Key::system, .enrolment = true},
        {.name = Key::token, .enrolment = true, .storedProtected = true},
        {.name = Key::touch,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true},
        {.name = Key::close,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true},
        {.name = Key::log,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true},
        {.name = Key::printer, .enrolment = true, .inDialog = true},
        {.name = Key::confighelp,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true},
        {.name = Key::apikey, .installationFallback = true},
    };
    return table;
}

const Setting* findSetting(QStringView name) {
    for (const Setting& setting : allSettings()) {
        if (setting.name == name) {
            return &setting;
        }
    }
    return nullptr;
}

namespace {

QStringList namesWhere(bool Setting::*flag) {
    QStringList keys;
    for (const Setting& setting : allSettings()) {
        if (setting.*flag) {
            keys.append(setting.name);
        }
    }
    return keys;
}

}  // namespace

QStringList enrolmentKeys() {
    return namesWhere(&Setting::enrolment);
}

QStringList dialogKeys() {
    return namesWhere(&Setting::inDialog);
}

QString trimSpaces(QStringView text) {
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

bool isProtectedKey(QStringView key) {
    const Setting* setting = findSetting(key);
    return setting != nullptr && setting->storedProtected;
}

}  // namespace settings
