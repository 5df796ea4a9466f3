#pragma once

#include <QString>
#include <QUrl>

// The address a net item or a link opens: the text as it stands when it
// already names a scheme, else aPrefix ("mailto:", "ftp://" or "http://") in
// front. Only mail, web and FTP addresses are opened; for anything else the
// result is empty and aError says why. A mail address is taken whole as the
// recipient: "?", "&" and "#" in it are encoded, never read as header fields.
QUrl NetItemUrl(const QString& aNetItem, const QString& aPrefix, QString& aError);
