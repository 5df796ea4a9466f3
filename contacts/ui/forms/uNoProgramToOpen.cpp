/*
 * Picks the message by the address's scheme; whatever is neither mailto nor ftp, even an empty
 * scheme, counts as a web page.
 */
#include "uNoProgramToOpen.h"

QString NoProgramToOpen(const QUrl& aUrl)
{
    const QString scheme = aUrl.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return QStringLiteral("No program to write e-mail was found.");
    if (scheme == QLatin1String("ftp"))
        return QStringLiteral("No program to open FTP sites was found.");
    return QStringLiteral("No program to open web pages was found.");
}
