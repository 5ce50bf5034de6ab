/*
 * Turns an HTTP request into a journal entry and keeps the entries in a numbered list behind a
 * mutex. entryOf only builds the entry and touches no shared state; record then numbers and stores
 * it. The lookups on JournalEntry read a single entry and take no lock.
 */
#include "src/RequestJournal.h"

#include <httplib.h>

#include <algorithm>

#include "src/FormParams.h"

namespace sim {

namespace {

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The server library files the connection's addresses among the headers; no client sent them.
bool isServerAddedHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

}  // namespace

std::string JournalEntry::header(const std::string& name) const {
    // The first match wins. An absent header and an empty one both give "", so hasHeader is needed
    // to tell them apart.
    for (const auto& [key, value] : headers) {
        if (lower(key) == lower(name)) {
            return value;
        }
    }
    return {};
}

bool JournalEntry::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return lower(h.first) == lower(name); });
}

std::vector<std::string> JournalEntry::paramNames() const {
    std::vector<std::string> names;
    for (const JournalParam& p : params) {
        names.push_back(p.name);
    }
    return names;
}

std::optional<std::string> JournalEntry::param(const std::string& name) const {
    // Names compare exactly here, unlike header names, and the first of several equal names
    // counts.
    for (const JournalParam& p : params) {
        if (p.name == name) {
            return p.value;
        }
    }
    return std::nullopt;
}

RequestJournal::RequestJournal(std::function<void(const JournalEntry&)> onRecord)
    : m_onRecord(std::move(onRecord)) {}

JournalEntry RequestJournal::entryOf(const httplib::Request& req, const std::string& basePath) {
    JournalEntry entry;
    entry.method = req.method;
    const std::size_t question = req.target.find('?');
    // Without a question mark the position is npos and substr takes the whole target.
    entry.path = req.target.substr(0, question);
    entry.hadQuestionMark = question != std::string::npos;
    if (entry.hadQuestionMark) {
        entry.rawQuery = req.target.substr(question + 1);
    }
    // Tests the start of the path only: with base path "/api/", "/api/cards/1" gives "cards/1".
    if (entry.path.rfind(basePath, 0) == 0) {
        entry.resource = entry.path.substr(basePath.size());
    }
    entry.body = req.body;
    // A query sent with another verb stays in rawQuery and does not reach params.
    entry.params = parseFormText(req.method == "GET" ? entry.rawQuery : entry.body);
    for (const auto& [name, value] : req.headers) {
        if (!isServerAddedHeader(name)) {
            entry.headers.emplace_back(name, value);
        }
    }
    entry.version = req.version;
    entry.tls = req.ssl != nullptr;
    return entry;
}

void RequestJournal::record(JournalEntry& entry) {
    std::lock_guard lock(m_mutex);
    // Numbered before the copy is made, so the caller's entry and the stored one carry the same
    // number.
    entry.sequence = ++m_sequence;
    m_entries.push_back(entry);
    if (m_onRecord) {
        // Runs under the lock, so calls come in number order, but the callback must not call back
        // into this journal.
        m_onRecord(entry);
    }
}

std::vector<JournalEntry> RequestJournal::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::size_t RequestJournal::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void RequestJournal::clear() {
    std::lock_guard lock(m_mutex);
    // The counter runs on: after three recorded entries are cleared, the next one is number 4.
    m_entries.clear();
}

}  // namespace sim
