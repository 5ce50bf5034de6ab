#include "service/ServiceStack.h"

#include "service/HashTool.h"

namespace service {

ServiceStack::ServiceStack(const platform::SettingsLocations& locations,
                           const QString& programFolder, platform::Prompt& prompt,
                           platform::ProcessRunner& runner, StackSeams seams)
    : m_clock(seams.clock != nullptr ? *seams.clock : m_systemClock),
      m_log(locations, m_clock),
      m_hashTool(hashToolFolder(programFolder), runner, m_log),
      m_api(locations, m_log, m_hashTool, prompt, m_clock, seams.limits, seams.status) {}

}  // namespace service
