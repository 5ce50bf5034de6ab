// bCryptHash: prints the bcrypt hash ("$2b$", cost 10) of one secret as one line.
//
// The terminal hands the secret on standard input (all bytes up to the end of input, a
// trailing line break included), so it never shows in a process list. For manual use the
// secret may instead be the one argument ("--" before it when it starts with "-"). The bytes are
// hashed as they arrive; the terminal sends Windows-1252. bcrypt uses at most the first 72 bytes; a
// NUL byte cannot be hashed.
//
// Exit codes: 0 hash printed, 1 hashing failed, 2 bad use or input.
#include <crypt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/StandardOptions.h"

namespace {

constexpr unsigned long kCost = 10;

constexpr cli::ProgramText kProgram{
    "bCryptHash",
    "usage: bCryptHash [secret]   (without an argument: the secret on standard input)\n"
    "       bCryptHash -- SECRET  (a secret that starts with \"-\")\n"
    "Prints the bcrypt hash ($2b$, cost 10) of the secret as one line. The terminal hands\n"
    "the secret on standard input, so it never shows in a process list.\n"
    "Exit status: 0 hash printed, 1 hashing failed, 2 bad use or input.\n"};

bool readAll(std::FILE* in, std::string& secret) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        secret.append(buffer, n);
    }
    return !std::ferror(in);
}

int hash(const std::string& secret) {
    if (secret.find('\0') != std::string::npos) {
        std::fputs("bCryptHash: the secret holds a NUL byte\n", stderr);
        return 2;
    }
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$2b$", kCost, nullptr, 0, setting, sizeof setting) == nullptr) {
        std::perror("bCryptHash: crypt_gensalt_rn");
        return 1;
    }
    crypt_data data{};
    const char* hashed = crypt_rn(secret.c_str(), setting, &data, sizeof data);
    if (hashed == nullptr || hashed[0] == '*') {
        std::perror("bCryptHash: crypt_rn");
        return 1;
    }
    std::printf("%s\n", hashed);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = cli::answerStandardOption(argc, argv, kProgram)) {
        return *answered;
    }
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--") == 0) {
        first = 2;
    } else if (argc > 1 && cli::isOption(argv[1])) {
        return cli::refuseArgument(argv[1], kProgram);
    }
    if (argc - first > 1) {
        std::fputs(
            "usage: bCryptHash [secret]   (without an argument: the secret on standard input)\n",
            stderr);
        return cli::kUsageExitCode;
    }
    if (argc - first == 1) {
        return hash(argv[first]);
    }
    std::string secret;
    if (!readAll(stdin, secret)) {
        std::perror("bCryptHash: standard input");
        return 2;
    }
    return hash(secret);
}
