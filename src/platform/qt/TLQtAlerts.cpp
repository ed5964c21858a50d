/*
 * Shows alerts as Qt message boxes, either left open on their own or run until answered. Both ways
 * build the box in makeBox, which tags each button with its reply code; runPrompt reads that tag
 * back from the clicked button.
 */
#include "platform/qt/TLQtAlerts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

QMessageBox* TLQtAlerts::makeBox(TLWindowRef parent, const TLAlert& alert)
{
    auto* box = new QMessageBox(widget(parent));
    // With a parent only that window is blocked; without one the whole application is.
    box->setWindowModality(parent.native ? Qt::WindowModal : Qt::ApplicationModal);
    box->setText(QString::fromStdString(alert.messageText));
    box->setInformativeText(QString::fromStdString(alert.informativeText));
    switch (alert.style) {
    case TLAlertStyle::Informational: box->setIcon(QMessageBox::Information); break;
    case TLAlertStyle::Warning: box->setIcon(QMessageBox::Warning); break;
    case TLAlertStyle::Critical: box->setIcon(QMessageBox::Critical); break;
    }
    if (alert.buttons.empty()) {
        box->setStandardButtons(QMessageBox::Ok);
        return box;
    }
    const int count = static_cast<int>(alert.buttons.size());
    // An index out of range falls back to the last button, so a single button is both default and
    // escape.
    const int escape = alert.escapeButton >= 0 && alert.escapeButton < count ? alert.escapeButton : count - 1;
    for (int i = 0; i < count; ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole
            : i == escape        ? QMessageBox::RejectRole
                                 : QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(QString::fromStdString(alert.buttons[i]), role);
        // The reply travels with the button, so it does not depend on where the platform's layout
        // places it.
        button->setProperty("tavrelReply", TLAlertFirstButtonReturn + i);
        if (i == 0)
            box->setDefaultButton(button);
        if (i == escape)
            box->setEscapeButton(button);
    }
    return box;
}

void TLQtAlerts::showAlert(TLWindowRef parent, const TLAlert& alert)
{
    QMessageBox* box = makeBox(parent, alert);
    // The box deletes itself when closed, as nothing here keeps the pointer after open returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

int TLQtAlerts::runPrompt(TLWindowRef parent, const TLAlert& alert)
{
    // The QPointer turns null if the parent is destroyed during exec and takes the box with it, so
    // a dead box is neither read nor deleted.
    QPointer<QMessageBox> box = makeBox(parent, alert);
    const int count = static_cast<int>(alert.buttons.size());
    box->exec();
    if (!box)
        return TLAlertFirstButtonReturn;
    int reply = TLAlertFirstButtonReturn;
    if (QAbstractButton* clicked = box->clickedButton()) {
        const QVariant tagged = clicked->property("tavrelReply");
        if (tagged.isValid())
            reply = tagged.toInt();
    } else if (count > 0) {
        // No button was clicked, so the escape button answers, by the same rule as in makeBox.
        const int escape = alert.escapeButton >= 0 && alert.escapeButton < count ? alert.escapeButton : count - 1;
        reply = TLAlertFirstButtonReturn + escape;
    }
    delete box.data();
    return reply;
}
