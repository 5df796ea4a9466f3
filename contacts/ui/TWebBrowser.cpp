#include "TWebBrowser.h"

#include <QWebEngineSettings>

TWebBrowser::TWebBrowser(QWidget* aParent) : QWebEngineView(aParent)
{
    setObjectName(QStringLiteral("webBrowser"));
    // The map pages are local files that load the map service's script; the
    // engine keeps local files from remote resources unless told otherwise.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

void TWebBrowser::Navigate(const QUrl& aURL)
{
    load(aURL);
}
