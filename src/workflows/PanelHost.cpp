#include "workflows/PanelHost.h"

namespace workflows {

QString panelName(PanelId frame) {
    switch (frame) {
        case PanelId::RegistrationPanel:
            return QStringLiteral("RegistrationPanel");
        case PanelId::ConnectPanel:
            return QStringLiteral("ConnectPanel");
        case PanelId::CardNumberPanel:
            return QStringLiteral("CardNumberPanel");
        case PanelId::ProcessingPanel:
            return QStringLiteral("ProcessingPanel");
        case PanelId::SalePanel:
            return QStringLiteral("SalePanel");
        case PanelId::RedeemPanel:
            return QStringLiteral("RedeemPanel");
        case PanelId::EmployeeCodePanel:
            return QStringLiteral("EmployeeCodePanel");
        case PanelId::CommitPanel:
            return QStringLiteral("CommitPanel");
        case PanelId::KeypadPanel:
            return QStringLiteral("KeypadPanel");
    }
    return {};
}

}  // namespace workflows
