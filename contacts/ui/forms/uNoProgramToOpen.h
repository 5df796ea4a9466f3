#pragma once

#include <QString>
#include <QUrl>

// What to tell when the desktop has no program for aUrl's kind of address.
QString NoProgramToOpen(const QUrl& aUrl);
