#include "src/FormParams.h"

#include <algorithm>

namespace sim {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<JournalParam> parseFormText(std::string_view text) {
    std::vector<JournalParam> params;
    if (text.empty()) {
        return params;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            JournalParam param;
            param.name = std::string(pair.substr(0, eq));
            if (eq != std::string_view::npos) {
                param.rawValue = std::string(pair.substr(eq + 1));
            }
            param.value = formDecode(param.rawValue);
            params.push_back(std::move(param));
        }
        start = end + 1;
    }
    return params;
}

}  // namespace sim
