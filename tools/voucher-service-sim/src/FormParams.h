#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace sim {

// Splits form text ("a=1&b=2") into parameters in order; duplicates and empty values are kept.
std::vector<JournalParam> parseFormText(std::string_view text);
// Form decoding: "+" gives a space, "%XX" the byte; a malformed escape stays as it is.
std::string formDecode(std::string_view text);

}  // namespace sim
