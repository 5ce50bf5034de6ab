#include "src/ServiceState.h"

// The demo data: the letters, the enrolled device, the employee codes and a card of each kind
// and state (their numbers in DemoData).

namespace sim {

void ServiceState::seedDemoData() {
    addLetter({DemoData::deviceCode, DemoData::portalPassword, DemoData::shopName});
    addLetter({DemoData::enrolledDeviceCode, DemoData::portalPassword, DemoData::shopName});
    addDevice(DemoData::enrolledDeviceCode, DemoData::enrolledDeviceToken);
    for (const char* code : DemoData::employeeCodes) {
        addEmployeeCode(code);
    }
    using K = CardKind;
    using S = CardState;
    const Card cards[] = {
        {DemoData::fixedInactive, K::Fixed, S::Inactive, false, 2500, 0, "fix"},
        {DemoData::fixedActive, K::Fixed, S::Active, false, 2500, 1250, "fix"},
        {DemoData::variableInactive, K::Variable, S::Inactive, false, 0, 0, "fix"},
        {DemoData::variableActive, K::Variable, S::Active, false, 0, 4000, "fix"},
        {DemoData::staffActive, K::Staff, S::Active, false, 0, 10000, "fix"},
        {DemoData::staffInactive, K::Staff, S::Inactive, false, 0, 0, "fix"},
        {DemoData::testInactive, K::Fixed, S::Inactive, true, 1000, 0, "fix"},
        {DemoData::testActive, K::Fixed, S::Active, true, 1000, 1000, "fix"},
        {DemoData::invalid, K::Fixed, S::Invalid, false, 2500, 0, "fix"},
        {DemoData::blocked, K::Fixed, S::Blocked, false, 2500, 500, "fix"},
    };
    for (const Card& c : cards) {
        addCard(c);
    }
}

}  // namespace sim
