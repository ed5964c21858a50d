/*
 * Passes centred alignment to the base link button, nothing more.
 */
#include "shell/TLAboutLinkButton.h"

TLAboutLinkButton::TLAboutLinkButton(const QString& title, QWidget* parent) : TLLinkButton(title, Qt::AlignHCenter, parent) {}
