#include "TWebBrowser.h"

#include "GMapHttp.h"

#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace
{
Q_LOGGING_CATEGORY(GMapPageLog, "qor.mappage")

// Hands the page's console messages to the browser's handler.
class TMapPage : public QWebEnginePage
{
public:
    TMapPage(QWebEngineProfile* aProfile, std::shared_ptr<TWebBrowser::TConsoleHandler> aHandler,
             QObject* aParent)
        : QWebEnginePage(aProfile, aParent), FHandler(std::move(aHandler))
    {
    }

protected:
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
};
} // namespace

TWebBrowser::TWebBrowser(QWidget* aParent)
    : QWebEngineView(aParent),
      FProfile(new QWebEngineProfile(QStringLiteral("QorContactsMap"), this)),
      FConsoleHandler(std::make_shared<TConsoleHandler>())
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
    load(aURL);
}

void TWebBrowser::SetConsoleHandler(TConsoleHandler aHandler)
{
    *FConsoleHandler = std::move(aHandler);
}
