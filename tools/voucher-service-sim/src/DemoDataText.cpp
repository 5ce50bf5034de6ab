#include <sstream>

#include "sim/VoucherServiceSim.h"

namespace sim {

std::string VoucherServiceSim::describeDemoData() const {
    std::ostringstream out;
    out << "Anschreiben (Geräteregistrierung)\n"
        << "  Händler:        " << DemoData::shopName << "\n"
        << "  Gerätekennung:  " << DemoData::deviceCode << "\n"
        << "  Portal-Kennwort: " << DemoData::portalPassword << "\n"
        << "Mitarbeiter-Codes: " << DemoData::employeeCodes[0] << ", " << DemoData::employeeCodes[1]
        << "\n"
        << "Gutscheinkarten:\n"
        << "  " << DemoData::fixedInactive << "  fester Gutschein, nicht verkauft, 25,00 Euro\n"
        << "  " << DemoData::fixedActive << "  fester Gutschein, aktiv, 12,50 Euro\n"
        << "  " << DemoData::variableInactive << "  variabler Gutschein, nicht verkauft\n"
        << "  " << DemoData::variableActive << "  variabler Gutschein, aktiv, 40,00 Euro\n"
        << "  " << DemoData::staffActive << "  Personalkarte, aktiv, 100,00 Euro\n"
        << "  " << DemoData::staffInactive << "  Personalkarte, nicht aktiv\n"
        << "  " << DemoData::testInactive << "  Testkarte, nicht verkauft, 10,00 Euro\n"
        << "  " << DemoData::testActive << "  Testkarte, aktiv, 10,00 Euro\n"
        << "  " << DemoData::invalid << "  ungültige Karte\n"
        << "  " << DemoData::blocked << "  gesperrte Karte\n"
        << "Scanner-Adresse: " << DemoData::scanPrefix << "<Kartennummer>\n";
    return out.str();
}

}  // namespace sim
