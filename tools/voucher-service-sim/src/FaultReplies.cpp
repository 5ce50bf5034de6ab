#include "src/FaultReplies.h"

#include <nlohmann/json.hpp>

namespace sim {

namespace {

// What a careless service or proxy says when it refuses a request: the form as it came and
// decoded, secrets and all.
std::string echoOf(const JournalEntry& entry) {
    std::string decoded;
    for (const JournalParam& p : entry.params) {
        decoded += (decoded.empty() ? "" : "&") + p.name + "=" + p.value;
    }
    const std::string& form = entry.method == "GET" ? entry.rawQuery : entry.body;
    return "Anfrage abgelehnt: " + form + " (" + decoded + ")";
}

// Adds raw text as the last member of a JSON object's text.
void appendMember(std::string& objectText, const std::string& member) {
    const std::size_t close = objectText.rfind('}');
    if (close == std::string::npos) {
        return;
    }
    const bool empty = objectText.find_first_not_of(" \t\r\n", objectText.find('{') + 1) == close;
    objectText.insert(close, (empty ? "" : ",") + member);
}

// What a gateway in front of the service answers, whatever the service said behind it.
ServiceReply gatewayReply(const Fault& fault) {
    nlohmann::ordered_json json;
    json["status"] = "ERROR";
    json["message"] =
        "Gateway: keine Antwort des Dienstes (HTTP " + std::to_string(fault.httpStatus) + ")";
    const std::string body = fault.body.empty() ? json.dump(-1, ' ', true) : fault.body;
    return {fault.httpStatus, fault.contentType, body, fault.body.empty()};
}

}  // namespace

bool carriesRequestOut(FaultKind kind) {
    switch (kind) {
        case FaultKind::CutOffAnswer:
        case FaultKind::CutOffTransfer:
        case FaultKind::Delay:
        case FaultKind::StallMidAnswer:
        case FaultKind::LargeAnswer:
        case FaultKind::RawBytes:
        case FaultKind::GatewayAnswer:
            return true;
        default:
            return false;
    }
}

ServiceReply replacementReply(const Fault& fault, const JournalEntry& entry) {
    ServiceReply r;
    r.httpStatus = fault.httpStatus;
    switch (fault.kind) {
        case FaultKind::EchoRequest: {
            nlohmann::ordered_json json;
            json["status"] = "ERROR";
            json["message"] = echoOf(entry);
            r.body = json.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
            break;
        }
        case FaultKind::ArrayAnswer:
            r.body = R"([{"status":"ok","message":""}])";
            r.jsonObject = false;
            break;
        case FaultKind::GarbageAnswer:
            r.contentType = "text/html";
            r.body =
                "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body>"
                "</html>";
            r.jsonObject = false;
            break;
        case FaultKind::StatusError: {
            nlohmann::ordered_json json;
            json["status"] = "ERROR";
            json["message"] = fault.body.empty()
                                  ? "Der Gutscheindienst ist vorübergehend nicht verfügbar."
                                  : fault.body;
            r.body = json.dump(-1, ' ', true);
            break;
        }
        case FaultKind::StatusSessionExpired:
            r.body = R"({"status":"session_expired","message":"Die Sitzung ist abgelaufen."})";
            break;
        case FaultKind::CustomBody:
            r.contentType = fault.contentType;
            r.body = fault.body;
            r.jsonObject = false;
            break;
        default:  // EmptyAnswer, DropConnection
            r.body.clear();
            r.jsonObject = false;
            break;
    }
    return r;
}

void spoilReply(ServiceReply& r, const Fault& fault) {
    if (fault.kind == FaultKind::GatewayAnswer) {
        r = gatewayReply(fault);
        return;
    }
    if (!r.jsonObject) {
        return;
    }
    if (fault.kind == FaultKind::LargeAnswer) {
        const std::string skeleton = R"("filler":"")";
        const std::size_t base = r.body.size() + skeleton.size() + 1;
        const std::size_t fill = fault.size > base ? fault.size - base : 0;
        appendMember(r.body, R"("filler":")" + std::string(fill, 'x') + "\"");
    } else if (fault.kind == FaultKind::RawBytes) {
        appendMember(r.body, "\"raw\":\"\x80\x81\"");
    }
}

}  // namespace sim
