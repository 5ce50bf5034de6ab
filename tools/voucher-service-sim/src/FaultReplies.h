#pragma once

#include "sim/VoucherServiceSim.h"
#include "src/ServiceReplies.h"

// What an injected fault does to an answer.
namespace sim {

// Whether the fault lets the service carry the request out and then spoils its answer (else it
// answers in the service's place and changes nothing).
bool carriesRequestOut(FaultKind kind);
// The answer a fault puts in place of the service's own.
ServiceReply replacementReply(const Fault& fault, const JournalEntry& entry);
// Spoils the service's answer as the fault says (padded, raw bytes, a gateway's answer).
void spoilReply(ServiceReply& r, const Fault& fault);

}  // namespace sim
