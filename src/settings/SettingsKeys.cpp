#include "settings/SettingsKeys.h"

#include <algorithm>

namespace settings {

const QList<Setting>& allSettings() {
    static const QList<Setting> table = {
        {.name = Key::system, .enrolment = true},
        {.name = Key::token, .enrolment = true, .storedProtected = true},
        {.name = Key::touch,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true,
         .kind = SettingKind::Flag,
         .flagRule = FlagRule::OneAfterTrimmingWhiteSpace,
         .dialogBox = {.objectName = QStringLiteral("touchBox"),
                       .caption = QStringLiteral("Touch-Bildschirm (Ziffernblock)"),
                       .row = 0}},
        {.name = Key::close,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true,
         .kind = SettingKind::Flag,
         .flagRule = FlagRule::OneAfterTrimmingBlanks,
         .dialogBox = {.objectName = QStringLiteral("closeBox"),
                       .caption = QStringLiteral("Programm beenden"),
                       .row = 1}},
        {.name = Key::log,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true,
         .kind = SettingKind::Flag,
         .flagRule = FlagRule::AnythingButZero,
         .dialogBox = {.objectName = QStringLiteral("logBox"),
                       .caption = QStringLiteral("Protokolldatei schreiben"),
                       .row = 3}},
        {.name = Key::printer, .enrolment = true, .inDialog = true},
        {.name = Key::confighelp,
         .defaultValue = QStringLiteral("0"),
         .enrolment = true,
         .inDialog = true,
         .kind = SettingKind::Flag,
         .flagRule = FlagRule::ExactlyOne,
         .dialogBox = {.objectName = QStringLiteral("configHelpBox"),
                       .caption = QStringLiteral("Kein Hinweis zu diesem Dialog"),
                       .row = 2}},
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

QList<const Setting*> dialogFlags() {
    QList<const Setting*> flags;
    for (const Setting& setting : allSettings()) {
        if (setting.inDialog && setting.kind == SettingKind::Flag) {
            flags.append(&setting);
        }
    }
    std::ranges::sort(flags, {}, [](const Setting* flag) { return flag->dialogBox.row; });
    return flags;
}

bool flagIsOn(FlagRule rule, QStringView text) {
    switch (rule) {
        case FlagRule::ExactlyOne:
            return text == u"1";
        case FlagRule::OneAfterTrimmingBlanks:
            return trimSpaces(text) == u"1";
        case FlagRule::OneAfterTrimmingWhiteSpace:
            return text.trimmed() == u"1";
        case FlagRule::AnythingButZero:
            return trimSpaces(text) != u"0";
    }
    return false;
}

bool flagIsOn(QStringView name, QStringView text) {
    const Setting* setting = findSetting(name);
    return setting != nullptr && setting->kind == SettingKind::Flag &&
           flagIsOn(setting->flagRule, text);
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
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
