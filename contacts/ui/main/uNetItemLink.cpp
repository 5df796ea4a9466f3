/*
 * Decides in two steps what a net item opens: a pattern tells whether the text brings its own
 * scheme, then the finished address must carry one of the permitted schemes.
 */
#include "uNetItemLink.h"

#include <QRegularExpression>

QUrl NetItemUrl(const QString& aNetItem, const QString& aPrefix, QString& aError)
{
    aError.clear();
    const QString text = aNetItem.trimmed();
    if (text.isEmpty())
        return {};
    // "name:" at the start is a scheme, unless it is a host with a port.
    static const QRegularExpression scheme(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch match = scheme.match(text);
    const QString target = match.hasMatch() ? text : aPrefix + text;
    const QUrl url(target, QUrl::TolerantMode);
    // Checked on the parsed address, so aPrefix is held to the same list.
    const QString used = url.scheme().toLower();
    if (!url.isValid() || !(used == QLatin1String("mailto") || used == QLatin1String("http") ||
                            used == QLatin1String("https") || used == QLatin1String("ftp")))
    {
        aError = QStringLiteral("Only e-mail (mailto:), web (http:, https:) and FTP (ftp:) "
                                "addresses can be opened: ") +
                 text;
        return {};
    }
    return url;
}
