#include "settings/SettingsKeys.h"

namespace settings {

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

bool IsProtectedKey(const QString& key) {
    return key == Key::token;
}

}  // namespace settings
