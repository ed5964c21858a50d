#pragma once

#include "platform/IAlerts.h"

class QMessageBox;
class QWidget;

// Alerts as message boxes modal to their window (to the whole program
// when they have none).
class TLQtAlerts : public IAlerts {
public:
    void showAlert(TLWindowRef parent, const TLAlert& alert) override;
    int runPrompt(TLWindowRef parent, const TLAlert& alert) override;

    static QWidget* widget(TLWindowRef parent) { return static_cast<QWidget*>(parent.native); }
    static TLWindowRef ref(QWidget* widget) { return TLWindowRef{widget}; }

private:
    static QMessageBox* makeBox(TLWindowRef parent, const TLAlert& alert);
};
