#pragma once

#include <QString>

#include "ui/Panel.h"

namespace shell {

// Shown while the terminal connects to the service; its text carries a walking dot.
class ConnectPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit ConnectPanel(QWidget* parent = nullptr);

    QString connectingText() const;
    void setConnectingText(const QString& text);

private:
    ui::ClickableLabel* m_connectingLabel;
};

// Shown while data is being processed; its text carries a walking dot.
class ProcessingPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit ProcessingPanel(QWidget* parent = nullptr);

    void setProcessingText(const QString& text);

private:
    ui::ClickableLabel* m_processingLabel;
};

}  // namespace shell
