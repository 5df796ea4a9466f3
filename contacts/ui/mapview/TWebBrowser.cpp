#include "TWebBrowser.h"

#include "GMapHttp.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace
{
Q_LOGGING_CATEGORY(GMapPageLog, "qor.mappage")

// Hands the page's console messages to the browser's handler and lets the
// browser decide where the page may go.
class TMapPage : public QWebEnginePage
{
public:
    TMapPage(QWebEngineProfile* aProfile, std::shared_ptr<TWebBrowser::TConsoleHandler> aHandler,
             TWebBrowser* aBrowser)
        : QWebEnginePage(aProfile, aBrowser), FHandler(std::move(aHandler)), FBrowser(aBrowser)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& aURL, NavigationType aType, bool aIsMainFrame) override
    {
        return FBrowser->AcceptNavigation(aURL, aType == NavigationTypeLinkClicked, aIsMainFrame);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel, const QString& aMessage,
                                  int aLine, const QString& aSource) override
    {
        if (*FHandler)
            (*FHandler)(static_cast<int>(aLevel), aMessage, aLine, aSource);
        else
            qCWarning(GMapPageLog).noquote() << aSource << aLine << aMessage;
    }

private:
    std::shared_ptr<TWebBrowser::TConsoleHandler> FHandler;
    TWebBrowser* FBrowser;
};
} // namespace

TWebBrowser::TWebBrowser(QWidget* aParent)
    : QWebEngineView(aParent),
      FProfile(new QWebEngineProfile(QStringLiteral("QorContactsMap"), this)),
      FConsoleHandler(std::make_shared<TConsoleHandler>()),
      FOpenOutside([](const QUrl& aURL) { QDesktopServices::openUrl(aURL); })
{
    setObjectName(QStringLiteral("webBrowser"));
    FProfile->setHttpUserAgent(GMapUserAgent());
    FProfile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    FPage = new TMapPage(FProfile, FConsoleHandler, this);
    // The map pages are local files that load tiles from a tile server; the
    // engine keeps local files from remote resources unless told otherwise.
    FPage->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    setPage(FPage);
}

TWebBrowser::~TWebBrowser()
{
    // The page must go before the profile it browses with.
    delete FPage;
}

void TWebBrowser::Navigate(const QUrl& aURL)
{
    FPageURL = aURL;
    load(aURL);
}

bool TWebBrowser::AcceptNavigation(const QUrl& aURL, bool aLinkClicked, bool aIsMainFrame)
{
    // The view runs with the program's persistent profile: it shows the page
    // it was given and nothing that page leads to, not even in a frame.
    if (!aIsMainFrame)
        return false;
    if (aURL.adjusted(QUrl::RemoveFragment) == FPageURL.adjusted(QUrl::RemoveFragment))
        return true;
    // A web link (the attribution's) opens in the desktop's browser. The
    // engine reports a navigation of the page's own scripts the same way;
    // the scripts are the program's own.
    const QString scheme = aURL.scheme().toLower();
    if (aLinkClicked && (scheme == u"https" || scheme == u"http") && FOpenOutside)
        FOpenOutside(aURL);
    return false;
}

void TWebBrowser::SetOutsideOpener(TOpenHandler aHandler)
{
    FOpenOutside = std::move(aHandler);
}

void TWebBrowser::SetConsoleHandler(TConsoleHandler aHandler)
{
    *FConsoleHandler = std::move(aHandler);
}
