/*
 * Builds a link button whose title is aligned left.
 */
#include "shell/TLSupportLinkButton.h"

TLSupportLinkButton::TLSupportLinkButton(const QString& title, QWidget* parent) : TLLinkButton(title, Qt::AlignLeft, parent) {}
