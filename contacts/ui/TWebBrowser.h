#pragma once

#include "TMapBrowser.h"

#include <QWebEngineView>

// The web view of the main window's map group ("webBrowser"), showing the map
// pages and error pages of the address map view.
//
// The process must set Qt::AA_ShareOpenGLContexts before the application
// object is created; when it runs as root the web engine also needs
// QTWEBENGINE_DISABLE_SANDBOX=1 in the environment.
class TWebBrowser : public QWebEngineView, public TMapBrowser
{
public:
    explicit TWebBrowser(QWidget* aParent = nullptr);

    void Navigate(const QUrl& aURL) override;
    int BrowserWidth() const override { return width(); }
    int BrowserHeight() const override { return height(); }
};
