#include "uNetItemLink.h"

#include <QRegularExpression>

namespace
{
// A message to the address and nothing more: what follows a "?" would reach
// the mail program as header fields ("attach=" a file of the user's). Such
// characters stay part of the address, as a mail address may hold them.
QUrl MailUrl(const QString& aAddress)
{
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(aAddress, "@!$'()*+,;=:/"),
                             QUrl::StrictMode);
}
} // namespace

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
    static const QRegularExpression mailto(QStringLiteral("^mailto:"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch mail = mailto.match(target);
    const QUrl url = mail.hasMatch() ? MailUrl(target.mid(mail.capturedLength()))
                                     : QUrl(target, QUrl::TolerantMode);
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
