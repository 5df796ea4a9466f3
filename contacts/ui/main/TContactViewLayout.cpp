#include "TContactViewLayout.h"

#include "ERegistryException.h"
#include "TContactViewDetails.h"
#include "TRegistry.h"
#include "TfrmContactView.h"
#include "uQorOptionsUtil.h"
#include "uScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

TContactViewLayout::TContactViewLayout(TfrmContactView& aView) : FView(aView) {}

int TContactViewLayout::FirstClientHeight(int aAvailableHeight)
{
    // The design height was drawn for lower rows than these: where the
    // screen has room (less the frame and a desktop panel), the window starts
    // taller, and the addresses and notes take the added height.
    return std::clamp(aAvailableHeight - 80, int(DesignClientHeight), int(RoomyClientHeight));
}

void TContactViewLayout::LoadWindowLayout()
{
    struct TValue
    {
        const char* Name;
        int Value = 0;
    };
    TValue values[] = {{"Width"},
                       {"Height"},
                       {"Left"},
                       {"Top"},
                       {"LeftDockWidth"},
                       {"TagsHeight"},
                       {"ContactPanelHeight"},
                       {"NumbersNetstuffHeight"},
                       {"AddressesNotesHeight"},
                       {"ContactCardsHeight"},
                       {"Maximized"}};
    try
    {
        TRegistry registry;
        if (!registry.OpenKey(FView.RegKey(), true))
            return;
        for (TValue& value : values)
        {
            try
            {
                value.Value = ReadIntegerDef(registry, QString::fromLatin1(value.Name), 0);
            }
            catch (const ERegistryException&)
            {
                // A value of another type is skipped, as a missing one.
            }
        }
        registry.CloseKey();
    }
    catch (const std::exception&)
    {
        return; // an unreadable store leaves the design layout
    }
    auto stored = [&values](const char* aName)
    {
        for (const TValue& value : values)
            if (qstrcmp(value.Name, aName) == 0)
                return value.Value;
        return 0;
    };
    const int width = stored("Width");
    const int height = stored("Height");
    if (width > 0 || height > 0)
        FView.resize(width > 0 ? width : FView.width(), height > 0 ? height : FView.height());
    const int left = stored("Left");
    const int top = stored("Top");
    if (left > 0 || top > 0)
    {
        // The position is the client area's, as it was stored: the frame
        // may not be known yet while the window is being shown, and a frame
        // position read back as a client position moved the window up by
        // its title bar at every start.
        const QPoint position(left > 0 ? left : FView.geometry().x(),
                              top > 0 ? top : FView.geometry().y());
        // A position from another screen set-up would put the window out of reach.
        if (QGuiApplication::screenAt(position + QPoint(40, 10)))
            FView.setGeometry(QRect(position, FView.size()));
    }
    // A layout made on a larger screen must not leave the window's commands
    // out of reach.
    if (!FView.isMaximized() && !FView.isFullScreen())
        FitToScreen(&FView);
    FStoredSizes = {stored("LeftDockWidth"), stored("ContactPanelHeight"),
                    stored("NumbersNetstuffHeight"), stored("AddressesNotesHeight"),
                    stored("ContactCardsHeight")};
    ApplyPanelSizes();
    // The panel sizes were those of the maximised window: they are fitted
    // again once the window manager has given it that size.
    FSizesWhenMaximised = stored("Maximized") > 0;
    if (FSizesWhenMaximised)
        FView.setWindowState(FView.windowState() | Qt::WindowMaximized);
}

int TContactViewLayout::MinimumExtent(const QWidget& aPanel, Qt::Orientation aOrientation)
{
    // As the splitter reads it: a set minimum before the layout's.
    const QSize set = aPanel.minimumSize();
    const QSize hint = aPanel.minimumSizeHint();
    return aOrientation == Qt::Horizontal ? (set.width() > 0 ? set.width() : hint.width())
                                          : (set.height() > 0 ? set.height() : hint.height());
}

void TContactViewLayout::FitFirstPane(QSplitter& aSplitter, int aSize)
{
    if (aSize <= 0 || aSplitter.count() != 2)
        return;
    const QList<int> sizes = aSplitter.sizes();
    const int total = sizes[0] + sizes[1];
    const int firstMinimum = std::max(MinimumExtent(*aSplitter.widget(0), aSplitter.orientation()), 1);
    const int secondMinimum =
        std::max(MinimumExtent(*aSplitter.widget(1), aSplitter.orientation()), 1);
    // A size stored in a larger window leaves the other pane its minimum.
    const int first = std::max(std::min(aSize, total - secondMinimum), firstMinimum);
    aSplitter.setSizes({first, std::max(total - first, secondMinimum)});
}

void TContactViewLayout::ApplyPanelSizes()
{
    // The splitters take exact sizes only once the new window size reached them.
    FView.layout()->activate();
    FView.pnlContacts->layout()->activate();
    FitFirstPane(*FView.dxDockMain, FStoredSizes[0]);
    FitFirstPane(*FView.dxCentre, FStoredSizes[1]);
    QSplitter& details = *FView.Details().dxLayoutDockContDetails;
    // The numbers' height decides; the addresses' only when it is all there is.
    int numbers = FStoredSizes[2];
    if (numbers <= 0 && FStoredSizes[3] > 0)
        numbers = details.sizes().value(0) + details.sizes().value(1) - FStoredSizes[3];
    FitFirstPane(details, numbers);
    if (numbers > 0)
        FView.Details().SetNumbersBaseHeight(details.sizes().value(0));
    FitFirstPane(*FView.dxVertContainerDockSiteLeft, FStoredSizes[4]);
}

void TContactViewLayout::SaveWindowLayout()
{
    const QRect normal =
        (FView.isMaximized() || FView.isMinimized()) ? FView.normalGeometry() : FView.geometry();
    const QPoint position = normal.topLeft();
    // A maximised window keeps its normal geometry for when it is restored;
    // the panel sizes are the maximised window's.
    const std::pair<const char*, int> values[] = {
        {"Width", normal.width()},
        {"Height", normal.height()},
        {"Left", position.x()},
        {"Top", position.y()},
        {"LeftDockWidth", FView.dxDockMain->sizes().value(0)},
        {"ContactPanelHeight", FView.dxCentre->sizes().value(0)},
        // The height the numbers keep, not what their rows took beyond it.
        {"NumbersNetstuffHeight", FView.Details().NumbersBaseHeight()},
        {"AddressesNotesHeight", FView.Details().dxLayoutDockContDetails->sizes().value(1)},
        {"ContactCardsHeight", FView.dxVertContainerDockSiteLeft->sizes().value(0)},
        {"Maximized", FView.isMaximized() ? 1 : 0},
    };
    try
    {
        TRegistry registry;
        if (!registry.OpenKey(FView.RegKey(), true))
            return;
        for (const auto& [name, value] : values)
            registry.WriteInteger(QString::fromLatin1(name), value);
    }
    catch (const std::exception& error)
    {
        // At exit a lost layout is no reason to stop; say so on the console.
        qWarning("The window layout was not saved: %s", error.what());
    }
}

void TContactViewLayout::WindowEvent(const QEvent& aEvent)
{
    if (FSizesWhenMaximised && aEvent.type() == QEvent::Resize && FView.isMaximized())
    {
        FSizesWhenMaximised = false;
        ApplyPanelSizes();
    }
    if (FFitWhenPlaced && (aEvent.type() == QEvent::WindowActivate ||
                           (aEvent.type() == QEvent::Move && aEvent.spontaneous())))
    {
        FFitWhenPlaced = false;
        if (!FView.isMaximized() && !FView.isFullScreen())
            FitToScreen(&FView);
    }
}
