#pragma once

#include <QUrl>

// What the map pages need of a browser: go to an address and tell the size
// the map may take. The embedded web view is one; tests use their own.
class TMapBrowser
{
public:
    virtual ~TMapBrowser() = default;

    // Starts loading aURL; the browser shows it when it has arrived.
    virtual void Navigate(const QUrl& aURL) = 0;
    // The browser's size in pixels.
    virtual int BrowserWidth() const = 0;
    virtual int BrowserHeight() const = 0;
};
