/*
 * Looks an address up in the settings and hands it to the desktop once it passes the checks.
 */
#include "platform/qt/TLQtURLOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/TLAddressBook.h"

bool TLQtURLOpener::openAddress(TLFixedAddress address)
{
    const std::string text = TLAddressBook::address(m_defaults, address);
    if (!TLAddressBook::isOpenable(text))
        return false;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // Parsing alone is not enough: a file: address is valid too, and returns false here.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http" && scheme != u"mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}
