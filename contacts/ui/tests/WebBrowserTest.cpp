// The embedded web view loading the pages of the address map view. Every
// request that would leave the machine is blocked, so the map service is
// never reached.
#include "TGMap.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "TWebBrowser.h"
#include "uGoogleMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <gtest/gtest.h>

namespace
{
constexpr int GLoadTimeoutMs = 30000;

// Lets local pages through and blocks the rest, noting what was asked for.
class TLocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    void interceptRequest(QWebEngineUrlRequestInfo& aInfo) override
    {
        const QString scheme = aInfo.requestUrl().scheme();
        if (scheme == "file" || scheme == "about" || scheme == "data")
            return;
        aInfo.block(true);
        QMutexLocker lock(&FMutex);
        FBlocked << aInfo.requestUrl();
    }

    QList<QUrl> Blocked()
    {
        QMutexLocker lock(&FMutex);
        return FBlocked;
    }

private:
    QMutex FMutex;
    QList<QUrl> FBlocked;
};

bool WaitFor(const std::function<bool()>& aDone)
{
    QElapsedTimer timer;
    timer.start();
    while (!aDone() && timer.elapsed() < GLoadTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return aDone();
}

class WebBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FBrowser.page()->profile()->setUrlRequestInterceptor(&FLocalOnly);
        FBrowser.resize(400, 300);
        FBrowser.show();
        FMap = CreateMapGoogle(&FBrowser);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor\\", true));
        registry.WriteString("MapServiceKey", QString(86, u'k'));
    }
    void TearDown() override { FBrowser.page()->profile()->setUrlRequestInterceptor(nullptr); }

    // Runs aShow and waits until the page it started has loaded.
    bool Loads(const std::function<void()>& aShow)
    {
        QSignalSpy finished(&FBrowser, &QWebEngineView::loadFinished);
        aShow();
        return WaitFor([&] { return !finished.isEmpty(); }) && finished.first().first().toBool();
    }

    QString PlainText()
    {
        QString text;
        bool done = false;
        FBrowser.page()->toPlainText(
            [&](const QString& aText)
            {
                text = aText;
                done = true;
            });
        WaitFor([&] { return done; });
        return text;
    }

    TTempHome FHome;
    TLocalOnly FLocalOnly;
    TWebBrowser FBrowser;
    TGMap* FMap = nullptr;
};

TEST_F(WebBrowserTest, ShowsTheErrorPageForUnusableCoordinates)
{
    EXPECT_EQ(FBrowser.objectName(), "webBrowser");
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "95", "15.25", "Ilica 1"); }));
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleError.html"));
    EXPECT_EQ(FBrowser.title(), "Error");
    const QString text = PlainText();
    EXPECT_TRUE(text.contains("Sorry, but the address:"));
    EXPECT_TRUE(text.contains("Ilica 1 at GPS Location: Latitude: 95 Longitude: 15.25"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Could not be retreived!"));
}

TEST_F(WebBrowserTest, ShowsTheMapPageSizedToTheBrowserAndClearsIt)
{
    ASSERT_TRUE(Loads([&] { ShowLatLongInBrowser(*FMap, FBrowser, "45.5", "15.25", ""); }));
    EXPECT_EQ(FBrowser.url(), QUrl::fromLocalFile(FHome.DataHome() + "/QorGoogleTemp.html"));
    EXPECT_EQ(FBrowser.title(), "QorContacts Map");
    EXPECT_EQ(FMap->Width(), 400 - 23);
    EXPECT_EQ(FMap->Height(), 300 - 5);
    // The page asked the default tile server for tiles, which never left the
    // machine.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (const QUrl& url : FLocalOnly.Blocked())
                if (url.host() == "tile.openstreetmap.org")
                    return true;
            return false;
        }));

    ASSERT_TRUE(Loads([&] { ClearMapBrowser(FBrowser); }));
    EXPECT_EQ(FBrowser.url(), QUrl("about:blank"));
}
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's sandbox cannot start as root or without user namespaces.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TTempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
