#pragma once

#include "TMapBrowser.h"

#include <QWebEngineView>
#include <functional>
#include <memory>

class QWebEngineProfile;

// The web view of the main window's map group ("webBrowser"), showing the map
// pages and error pages of the address map view.
//
// It browses with its own named profile "QorContactsMap": map tiles stay in
// that profile's disk cache between runs, and every request names the
// program in its User-Agent, as the public tile servers ask. The program
// makes one such browser; two alive at once would share the disk storage.
//
// The process must set Qt::AA_ShareOpenGLContexts before the application
// object is created; when it runs as root the web engine also needs
// QTWEBENGINE_DISABLE_SANDBOX=1 in the environment.
class TWebBrowser : public QWebEngineView, public TMapBrowser
{
public:
    // What the page's scripts write to the console: its level (0 information,
    // 1 warning, 2 error), text, line and source address.
    using TConsoleHandler =
        std::function<void(int aLevel, const QString& aMessage, int aLine, const QString& aSource)>;

    // Opens an address outside the view.
    using TOpenHandler = std::function<void(const QUrl& aURL)>;

    explicit TWebBrowser(QWidget* aParent = nullptr);
    ~TWebBrowser() override;

    // Shows aURL; from then on the view goes nowhere else by itself.
    void Navigate(const QUrl& aURL) override;
    // Whether the view may load aURL: only the address last given to
    // Navigate, in the main frame. A web link clicked in the main frame is
    // handed to the desktop's browser instead; everything else is dropped.
    bool AcceptNavigation(const QUrl& aURL, bool aLinkClicked, bool aIsMainFrame);
    // Replaces where clicked links go; by default the desktop's browser.
    void SetOutsideOpener(TOpenHandler aHandler);
    int BrowserWidth() const override { return width(); }
    int BrowserHeight() const override { return height(); }

    QWebEngineProfile* Profile() const { return FProfile; }
    // Replaces the handler of console messages; by default they go to the
    // program's warning log.
    void SetConsoleHandler(TConsoleHandler aHandler);

private:
    QWebEngineProfile* FProfile;
    QWebEnginePage* FPage;
    std::shared_ptr<TConsoleHandler> FConsoleHandler;
    TOpenHandler FOpenOutside;
    QUrl FPageURL;
};
