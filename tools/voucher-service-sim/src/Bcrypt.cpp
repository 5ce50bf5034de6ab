#include <crypt.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "sim/VoucherServiceSim.h"

namespace sim {

std::string bcryptHash(const std::string& value, int cost) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, setting,
                         sizeof setting) == nullptr) {
        throw std::runtime_error("bcrypt salt could not be made");
    }
    crypt_data data{};
    const char* hash = crypt_rn(value.c_str(), setting, &data, sizeof data);
    if (hash == nullptr || hash[0] == '*') {
        throw std::runtime_error("bcrypt hash could not be made");
    }
    return hash;
}

bool bcryptVerify(const std::string& value, const std::string& hash) {
    // Only bcrypt hashes count: a value sent in clear must never pass.
    const bool bcryptPrefix =
        hash.size() == 60 &&
        (hash.rfind("$2b$", 0) == 0 || hash.rfind("$2a$", 0) == 0 || hash.rfind("$2y$", 0) == 0);
    if (!bcryptPrefix) {
        return false;
    }
    crypt_data data{};
    const char* computed = crypt_rn(value.c_str(), hash.c_str(), &data, sizeof data);
    return computed != nullptr && computed[0] != '*' && hash == computed;
}

}  // namespace sim
