#pragma once

#include "uNoProgramToOpen.h"

#include <QString>
#include <QUrl>

// The address a net item opens: the text as it stands when it already names
// a scheme, else aPrefix ("mailto:", "ftp://" or "http://") in front. Only
// mail, web and FTP addresses are opened; for anything else the result is
// empty and aError says why.
QUrl NetItemUrl(const QString& aNetItem, const QString& aPrefix, QString& aError);
