#include "src/FaultPlan.h"

namespace sim {

void FaultPlan::add(const std::string& resource, const Fault& fault, const std::string& method) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({resource, method, fault, fault.times});
}

void FaultPlan::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

std::optional<Fault> FaultPlan::take(const std::string& method, const std::string& resource) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((!it->method.empty() && it->method != method) || !matches(it->resource, resource)) {
            continue;
        }
        Fault fault = it->fault;
        if (it->remaining > 0 && --it->remaining == 0) {
            m_entries.erase(it);
        }
        return fault;
    }
    return std::nullopt;
}

bool FaultPlan::matches(const std::string& pattern, const std::string& resource) {
    if (!pattern.empty() && pattern.back() == '*') {
        return resource.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return pattern == resource;
}

const char* FaultPlan::name(FaultKind kind) {
    switch (kind) {
        case FaultKind::ArrayAnswer:
            return "ArrayAnswer";
        case FaultKind::GarbageAnswer:
            return "GarbageAnswer";
        case FaultKind::EmptyAnswer:
            return "EmptyAnswer";
        case FaultKind::CutOffAnswer:
            return "CutOffAnswer";
        case FaultKind::CutOffTransfer:
            return "CutOffTransfer";
        case FaultKind::DropConnection:
            return "DropConnection";
        case FaultKind::StatusError:
            return "StatusError";
        case FaultKind::StatusSessionExpired:
            return "StatusSessionExpired";
        case FaultKind::Delay:
            return "Delay";
        case FaultKind::StallMidAnswer:
            return "StallMidAnswer";
        case FaultKind::LargeAnswer:
            return "LargeAnswer";
        case FaultKind::RawBytes:
            return "RawBytes";
        case FaultKind::CustomBody:
            return "CustomBody";
        case FaultKind::GatewayAnswer:
            return "GatewayAnswer";
        case FaultKind::EchoRequest:
            return "EchoRequest";
    }
    return "?";
}

}  // namespace sim
