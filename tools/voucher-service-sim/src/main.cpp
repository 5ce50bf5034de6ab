// voucher-service-sim: the voucher-service simulator as a program, for the demo and for
// end-to-end runs. Serves until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sim/VoucherServiceSim.h"

namespace {

struct ProgramOptions {
    sim::Options sim;
    std::string stateFile;
    std::string portFile;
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
           "  --print-demo        Demodaten ausgeben und beenden\n";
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

ProgramOptions parseArguments(int argc, char** argv) {
    ProgramOptions o;
    o.sim.https = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(arg + " braucht einen Wert");
            }
            return argv[++i];
        };
        if (arg == "--port") {
            o.sim.port = static_cast<std::uint16_t>(std::stoi(value()));
        } else if (arg == "--http") {
            o.sim.https = false;
        } else if (arg == "--https") {
            o.sim.https = true;
        } else if (arg == "--cert") {
            o.sim.certificate = certificateVariant(value());
        } else if (arg == "--ca-file") {
            o.sim.caFilePath = value();
        } else if (arg == "--port-file") {
            o.portFile = value();
        } else if (arg == "--state") {
            o.stateFile = value();
        } else if (arg == "--no-demo") {
            o.sim.demoData = false;
        } else if (arg == "--system") {
            o.sim.systemCode = value();
        } else if (arg == "--api-key") {
            o.sim.apiKey = value();
        } else if (arg == "--api-version") {
            o.sim.apiVersion = value();
        } else if (arg == "--session-ttl") {
            o.sim.sessionTtl = std::chrono::seconds(std::stoi(value()));
        } else if (arg == "--log") {
            o.logRequests = true;
        } else if (arg == "--print-demo") {
            o.printDemoOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            printUsage();
            std::exit(0);
        } else {
            throw std::invalid_argument("unbekannte Option: " + arg);
        }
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

bool fileExists(const std::string& path) {
    return std::ifstream(path).good();
}

// Parameters as name=value, with the values of credentials and tokens left out.
std::string loggableParams(const sim::JournalEntry& e) {
    static const std::set<std::string> secret = {"device_pin", "company_pin", "api_key",
                                                 "device",     "user",        "token"};
    std::string text;
    for (const auto& p : e.params) {
        text += (text.empty() ? "" : "&") + p.name + "=" +
                (secret.count(p.name) ? std::string("*****") : p.rawValue);
    }
    return text;
}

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
        if (sigtimedwait(&signals, nullptr, &pollInterval) > 0) {
            return;
        }
        if (log) {
            logNewRequests(server, shown);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const ProgramOptions options = parseArguments(argc, argv);
        sim::VoucherServiceSim server(options.sim);
        const bool haveState = !options.stateFile.empty() && fileExists(options.stateFile);
        if (haveState) {
            server.importState(readFile(options.stateFile));
        }
        if (options.printDemoOnly) {
            std::cout << server.describeDemoData();
            return 0;
        }
        // Block the stop signals before any thread starts, so that every thread inherits it.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        server.start();
        if (!options.portFile.empty()) {
            writeFile(options.portFile, std::to_string(server.port()) + "\n");
        }
        std::cout << "Vendaria-Gutscheindienst (Simulator) läuft: " << server.baseUrl() << "\n";
        if (!server.caFile().empty()) {
            std::cout << "CA-Zertifikat: " << server.caFile() << "\n";
        }
        if (options.sim.demoData && !haveState) {
            std::cout << server.describeDemoData();
        }
        std::cout.flush();
        serveUntilSignal(server, signals, options.logRequests);
        server.stop();
        if (!options.stateFile.empty()) {
            writeFile(options.stateFile, server.exportState());
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "voucher-service-sim: " << e.what() << "\n";
        return 1;
    }
}
