/*
 * Counts timer ticks and pings once the limit is passed.
 */
#include "shell/KeepAlive.h"

namespace shell {

void KeepAlive::tick() {
    ++m_count;
    if (m_count > kTicksBeforePing) {
        m_ping();
        m_count = 0;
    }
}

}  // namespace shell
