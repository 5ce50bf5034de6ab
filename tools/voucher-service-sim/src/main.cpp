// voucher-service-sim: the voucher-service simulator as a program, for the demo and for
// end-to-end runs. Serves until SIGINT or SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/VoucherServiceSim.h"

namespace {

// What the command line asks for, filled once by parseArguments. runSimulator hands sim to the
// simulator and acts on the rest itself. An empty path means that the file was not asked for.
struct ProgramOptions {
    sim::Options sim;
    std::string stateFile;
    std::string portFile;
    std::string recordsFile;
    int extraCards = 0;
    // --delay: answers of these requests held back, each carried out first.
    struct Delay {
        std::string method;
        std::string resource;
        std::chrono::milliseconds delay;
    };
    std::vector<Delay> delays;
    bool printDemoOnly = false;
    bool logRequests = false;
};

void printUsage() {
    std::cout
        << "Aufruf: voucher-service-sim [Optionen]\n"
           "  --port N            Port auf 127.0.0.1 (Vorgabe 0: ein freier Port)\n"
           "  --http | --https    ohne oder mit TLS (Vorgabe --https)\n"
           "  --cert VARIANTE     valid, wrong-host, expired oder other-ca\n"
           "  --ca-file PFAD      wohin das CA-Zertifikat (PEM) geschrieben wird\n"
           "  --port-file PFAD    schreibt den gewählten Port in diese Datei\n"
           "  --state PFAD        Zustand laden (falls vorhanden) und beim Beenden speichern\n"
           "  --no-demo           ohne Demodaten starten\n"
           "  --system CODE       Systemcode der Gerätekennungen (Vorgabe 11)\n"
           "  --api-key KEY       erwarteter API-Schlüssel\n"
           "  --api-version V     erwartete API-Version (leer: jede)\n"
           "  --session-ttl S     Gültigkeit einer Sitzung in Sekunden (Vorgabe 300)\n"
           "  --log               jede Anfrage auf stderr ausgeben\n"
           "  --print-demo        Demodaten ausgeben und beenden\n"
           "  --extra-cards N     N weitere unverkaufte variable Gutscheine 2000000000000001...\n"
           "  --random-faults P   jede Anfrage mit Wahrscheinlichkeit P gestört (0 bis 1)\n"
           "  --fault-seed N      Startwert der zufälligen Störungen (Vorgabe 1)\n"
           "  --fault-delay-ms MS Dauer einer Stockung (langsame Antworten: die Hälfte)\n"
           "  --records PFAD      jede Anfrage als JSON-Zeile in diese Datei (0600)\n"
           "  --delay VERB:RESSOURCE:MS\n"
           "                      Antworten dieser Anfragen (RESSOURCE mit * am Ende: alle so\n"
           "                      beginnenden) MS lang zurückhalten, die Anfrage zuvor\n"
           "                      ausführen; mehrmals möglich\n";
}

// std::exit ends the process in the middle of parsing, hence noreturn. Options after --help are
// not looked at, while an unknown one before it is still reported as an error.
[[noreturn]] void printUsageAndExit() {
    printUsage();
    std::exit(0);
}

sim::CertificateVariant certificateVariant(const std::string& name) {
    if (name == "valid") {
        return sim::CertificateVariant::Valid;
    }
    if (name == "wrong-host") {
        return sim::CertificateVariant::WrongHost;
    }
    if (name == "expired") {
        return sim::CertificateVariant::Expired;
    }
    if (name == "other-ca") {
        return sim::CertificateVariant::OtherCa;
    }
    throw std::invalid_argument("unbekannte Zertifikatsvariante: " + name);
}

// VERB:RESOURCE:MS, for instance PUT:transactions/*:60000.
ProgramOptions::Delay delayOf(const std::string& text) {
    const std::size_t verbEnd = text.find(':');
    const std::size_t resourceEnd = text.rfind(':');
    // Refuses text without a colon, with a single one (both searches then find the same place) and
    // with an empty resource: PUT::5 gives 3 and 4, and 4 <= 3 + 1.
    if (verbEnd == std::string::npos || resourceEnd <= verbEnd + 1) {
        throw std::invalid_argument("--delay braucht VERB:RESSOURCE:MS: " + text);
    }
    return {text.substr(0, verbEnd), text.substr(verbEnd + 1, resourceEnd - verbEnd - 1),
            std::chrono::milliseconds(std::stoi(text.substr(resourceEnd + 1)))};
}

// Options without a value.
const std::map<std::string, void (*)(ProgramOptions&)>& flagOptions() {
    // Lambdas without captures convert to plain function pointers. --http and --https write the
    // same member, so the later one on the command line counts.
    static const std::map<std::string, void (*)(ProgramOptions&)> table = {
        {"--http", [](ProgramOptions& o) { o.sim.https = false; }},
        {"--https", [](ProgramOptions& o) { o.sim.https = true; }},
        {"--no-demo", [](ProgramOptions& o) { o.sim.demoData = false; }},
        {"--log", [](ProgramOptions& o) { o.logRequests = true; }},
        {"--print-demo", [](ProgramOptions& o) { o.printDemoOnly = true; }},
        {"--help", [](ProgramOptions&) { printUsageAndExit(); }},
        {"-h", [](ProgramOptions&) { printUsageAndExit(); }},
    };
    return table;
}

using ValueOption = void (*)(ProgramOptions&, const std::string&);

// Options followed by their value.
const std::map<std::string, ValueOption>& valueOptions() {
    // A repeated option overwrites its earlier value, except --delay, which appends. Converters
    // such as std::stoi throw on text that does not begin with a number, and that exception
    // travels through parseArguments to main.
    static const std::map<std::string, ValueOption> table = {
        {"--port",
         [](ProgramOptions& o, const std::string& v) {
             o.sim.port = static_cast<std::uint16_t>(std::stoi(v));
         }},
        {"--cert", [](ProgramOptions& o,
                      const std::string& v) { o.sim.certificate = certificateVariant(v); }},
        {"--ca-file", [](ProgramOptions& o, const std::string& v) { o.sim.caFilePath = v; }},
        {"--port-file", [](ProgramOptions& o, const std::string& v) { o.portFile = v; }},
        {"--state", [](ProgramOptions& o, const std::string& v) { o.stateFile = v; }},
        {"--system", [](ProgramOptions& o, const std::string& v) { o.sim.systemCode = v; }},
        {"--api-key", [](ProgramOptions& o, const std::string& v) { o.sim.apiKey = v; }},
        {"--api-version", [](ProgramOptions& o, const std::string& v) { o.sim.apiVersion = v; }},
        {"--session-ttl",
         [](ProgramOptions& o, const std::string& v) {
             o.sim.sessionTtl = std::chrono::seconds(std::stoi(v));
         }},
        {"--extra-cards",
         [](ProgramOptions& o, const std::string& v) { o.extraCards = std::stoi(v); }},
        {"--random-faults",
         [](ProgramOptions& o, const std::string& v) { o.sim.randomFaultRate = std::stod(v); }},
        {"--fault-seed",
         [](ProgramOptions& o, const std::string& v) {
             o.sim.randomFaultSeed = static_cast<unsigned>(std::stoul(v));
         }},
        {"--fault-delay-ms",
         [](ProgramOptions& o, const std::string& v) {
             o.sim.randomFaultDelay = std::chrono::milliseconds(std::stoi(v));
         }},
        {"--records", [](ProgramOptions& o, const std::string& v) { o.recordsFile = v; }},
        {"--delay",
         [](ProgramOptions& o, const std::string& v) { o.delays.push_back(delayOf(v)); }},
    };
    return table;
}

ProgramOptions parseArguments(int argc, char** argv) {
    ProgramOptions o;
    // Makes TLS the program's default, whatever sim::Options starts with.
    o.sim.https = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (const auto flag = flagOptions().find(arg); flag != flagOptions().end()) {
            flag->second(o);
            continue;
        }
        const auto option = valueOptions().find(arg);
        if (option == valueOptions().end()) {
            throw std::invalid_argument("unbekannte Option: " + arg);
        }
        if (i + 1 >= argc) {
            throw std::invalid_argument(arg + " braucht einen Wert");
        }
        // The increment steps over the value, so the loop does not read it as an option: with
        // --port 8080 --log, i goes from 1 to 2 here and the loop goes on at 3. The value is taken
        // as it stands, even if it begins with dashes.
        option->second(o, argv[++i]);
    }
    return o;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The state holds device tokens: readable by its owner only, whatever the umask or the mode
// an older file had.
void writePrivateFile(const std::string& path, const std::string& content) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. The mode
    // given here counts only when the file is created.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    // An existing file keeps its old mode through O_TRUNC, so fchmod sets it explicitly, and does
    // so before the first byte is written.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("Zustand nicht gespeichert: " + path);
    }
    std::size_t done = 0;
    // write may take fewer bytes than offered. If it takes 4096 of 10000, the next call offers the
    // remaining 5904 from offset 4096. A failed call ends the loop, and the comparison after it
    // notices the shortfall.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) {
            break;
        }
        done += std::size_t(n);
    }
    ::close(fd);
    if (done != content.size()) {
        throw std::runtime_error("Zustand nicht vollständig gespeichert: " + path);
    }
}

// One request as the service saw it, for a soak run to check against: no credential, no token.
std::string recordLine(const sim::JournalEntry& e) {
    nlohmann::json line;
    line["seq"] = e.sequence;
    line["method"] = e.method;
    line["resource"] = e.resource;
    line["state"] = e.param("state").value_or("");
    line["http"] = e.responseStatus;
    line["fault"] = e.fault;
    // The last argument turns exceptions off: a body that is not JSON gives a discarded value, for
    // which is_object is false, and status and id then stay empty.
    const nlohmann::json answer = nlohmann::json::parse(e.responseBody, nullptr, false);
    const bool object = answer.is_object();
    // dump gives the JSON text of the value, so a status ok is recorded with its quotation marks
    // and a numeric id 17 as the text 17. contains has to come before the subscript, because
    // reading a missing key from a const object is undefined.
    line["status"] = object && answer.contains("status") ? answer["status"].dump() : "";
    line["id"] = object && answer.contains("data") && answer["data"].is_object() &&
                         answer["data"].contains("id")
                     ? answer["data"]["id"].dump()
                     : "";
    // dump without an indent writes no line breaks and escapes those inside strings, so each
    // request takes exactly one line.
    return line.dump() + "\n";
}

// Appends each recorded request to the file at once, so a reader sees it before the answer.
std::function<void(const sim::JournalEntry&)> recordsWriter(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("Protokolldatei nicht anlegbar: " + path);
    }
    // The descriptor is captured by value, so copies of this function write to the same open file,
    // which stays open as long as the process runs.
    return [fd](const sim::JournalEntry& e) {
        const std::string line = recordLine(e);
        (void)!::write(fd, line.data(), line.size());
    };
}

void addExtraCards(sim::VoucherServiceSim& server, int count) {
    for (int i = 1; i <= count; ++i) {
        sim::Card card;
        // "2" and the number, zero-padded to 16 digits. Built by printf: GCC 12's optimiser
        // warns falsely about the string concatenation it replaces.
        char number[17];
        // For i = 12 this gives 2000000000000012. The 17 bytes hold the 16 digits and the
        // terminating zero.
        std::snprintf(number, sizeof number, "2%015d", i);
        card.number = number;
        card.kind = sim::CardKind::Variable;
        server.addCard(card);
    }
}

bool fileExists(const std::string& path) {
    return std::ifstream(path).good();
}

// Parameters as name=value, with the values of credentials and tokens left out.
std::string loggableParams(const sim::JournalEntry& e) {
    // Names are compared exactly. A new parameter that carries a secret has to be added here, or
    // its value appears in the log.
    static const std::set<std::string> secret = {"device_pin", "company_pin", "api_key",
                                                 "device",     "user",        "token"};
    std::string text;
    for (const auto& p : e.params) {
        text += (text.empty() ? "" : "&") + p.name + "=" +
                (secret.count(p.name) ? std::string("*****") : p.rawValue);
    }
    return text;
}

// shown is the caller's count of entries already printed. It advances with each entry, so the next
// call starts at the first new one. This relies on the journal growing at its end.
void logNewRequests(const sim::VoucherServiceSim& server, std::size_t& shown) {
    const auto journal = server.journal();
    for (; shown < journal.size(); ++shown) {
        const sim::JournalEntry& e = journal[shown];
        std::cerr << e.method << " " << e.path << " " << e.version << " -> " << e.responseStatus
                  << "\n";
        const std::string params = loggableParams(e);
        if (!params.empty()) {
            std::cerr << "    " << params << "\n";
        }
    }
}

// Blocks until SIGINT or SIGTERM; prints the journal meanwhile when asked to.
void serveUntilSignal(const sim::VoucherServiceSim& server, const sigset_t& signals, bool log) {
    std::size_t shown = 0;
    const timespec pollInterval{0, 200'000'000};
    while (true) {
        // Gives the signal's number, or -1 when the 200 ms have passed or the wait was
        // interrupted; either way the loop then goes on. The signals must be blocked beforehand,
        // otherwise their default action would end the process before the state is saved.
        if (sigtimedwait(&signals, nullptr, &pollInterval) > 0) {
            return;
        }
        if (log) {
            logNewRequests(server, shown);
        }
    }
}

// Each --delay as a fault that holds the answers back for as long as the simulator runs.
void holdBackAnswers(sim::VoucherServiceSim& server,
                     const std::vector<ProgramOptions::Delay>& delays) {
    for (const ProgramOptions::Delay& d : delays) {
        sim::Fault hold;
        hold.kind = sim::FaultKind::Delay;
        hold.times = -1;
        hold.delay = d.delay;
        // The resource is passed on as typed; what a trailing * matches is left to injectFault.
        server.injectFault(d.resource, hold, d.method);
    }
}

// Blocks the stop signals before any thread starts, so that every thread inherits it.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // SIG_BLOCK adds to the current mask and leaves other signals alone. A blocked signal stays
    // pending, so one that arrives while the server is starting is picked up by the first
    // sigtimedwait.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Where the started simulator is reached, and its demo data unless a saved state was loaded.
void announce(const sim::VoucherServiceSim& server, const ProgramOptions& options, bool haveState) {
    if (!options.portFile.empty()) {
        // Has to wait until the server has started, because with port 0 the number is not known
        // before.
        writeFile(options.portFile, std::to_string(server.port()) + "\n");
    }
    std::cout << "Vendaria-Gutscheindienst (Simulator) läuft: " << server.baseUrl() << "\n";
    if (!server.caFile().empty()) {
        std::cout << "CA-Zertifikat: " << server.caFile() << "\n";
    }
    if (options.sim.demoData && !haveState) {
        std::cout << server.describeDemoData();
    }
    // Output to a pipe or file is buffered, and the program now waits for a signal; without the
    // flush a reader might not see these lines until it ends.
    std::cout.flush();
}

int runSimulator(ProgramOptions& options) {
    if (!options.recordsFile.empty()) {
        // Has to be set before the simulator is built, since the constructor takes the options.
        options.sim.onRecord = recordsWriter(options.recordsFile);
    }
    sim::VoucherServiceSim server(options.sim);
    addExtraCards(server, options.extraCards);
    holdBackAnswers(server, options.delays);
    // A --state path without a file is a normal first run: nothing is imported, and the file is
    // created at the end.
    const bool haveState = !options.stateFile.empty() && fileExists(options.stateFile);
    if (haveState) {
        server.importState(readFile(options.stateFile));
    }
    // Returns before the start and before the saving below, so no request is served and the state
    // file stays as it was.
    if (options.printDemoOnly) {
        std::cout << server.describeDemoData();
        return 0;
    }
    // Has to precede start: a thread created earlier would keep the signals unblocked and could
    // receive them instead of the wait below.
    const sigset_t signals = blockStopSignals();
    server.start();
    announce(server, options, haveState);
    serveUntilSignal(server, signals, options.logRequests);
    // Comes before the export, so that the state is taken once serving has ended.
    server.stop();
    if (!options.stateFile.empty()) {
        writePrivateFile(options.stateFile, server.exportState());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Covers parsing as well as running: a mistyped option and a state that could not be saved
    // both end in a message on stderr and exit status 1.
    try {
        ProgramOptions options = parseArguments(argc, argv);
        return runSimulator(options);
    } catch (const std::exception& e) {
        std::cerr << "voucher-service-sim: " << e.what() << "\n";
        return 1;
    }
}
