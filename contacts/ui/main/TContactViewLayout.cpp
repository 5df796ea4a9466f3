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
                       {"ContactCardsHeight"}};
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
    // The splitters take exact sizes only once the new window size reached them.
    FView.layout()->activate();
    FView.pnlContacts->layout()->activate();
    auto applyFirst = [](QSplitter* aSplitter, int aSize)
    {
        if (aSize <= 0)
            return;
        const QList<int> sizes = aSplitter->sizes();
        aSplitter->setSizes({aSize, std::max(sizes[0] + sizes[1] - aSize, 1)});
    };
    applyFirst(FView.dxDockMain, stored("LeftDockWidth"));
    applyFirst(FView.dxCentre, stored("ContactPanelHeight"));
    const int numbers = stored("NumbersNetstuffHeight");
    const int addresses = stored("AddressesNotesHeight");
    if (numbers > 0 || addresses > 0)
    {
        const QList<int> sizes = FView.Details().dxLayoutDockContDetails->sizes();
        FView.Details().dxLayoutDockContDetails->setSizes(
            {numbers > 0 ? numbers : sizes[0], addresses > 0 ? addresses : sizes[1]});
    }
    applyFirst(FView.dxVertContainerDockSiteLeft, stored("ContactCardsHeight"));
}

void TContactViewLayout::SaveWindowLayout()
{
    const QRect normal =
        (FView.isMaximized() || FView.isMinimized()) ? FView.normalGeometry() : FView.geometry();
    const QPoint position = normal.topLeft();
    const std::pair<const char*, int> values[] = {
        {"Width", normal.width()},
        {"Height", normal.height()},
        {"Left", position.x()},
        {"Top", position.y()},
        {"LeftDockWidth", FView.dxDockMain->sizes().value(0)},
        {"ContactPanelHeight", FView.dxCentre->sizes().value(0)},
        {"NumbersNetstuffHeight", FView.Details().dxLayoutDockContDetails->sizes().value(0)},
        {"AddressesNotesHeight", FView.Details().dxLayoutDockContDetails->sizes().value(1)},
        {"ContactCardsHeight", FView.dxVertContainerDockSiteLeft->sizes().value(0)},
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
    if (FFitWhenPlaced && (aEvent.type() == QEvent::WindowActivate ||
                           (aEvent.type() == QEvent::Move && aEvent.spontaneous())))
    {
        FFitWhenPlaced = false;
        if (!FView.isMaximized() && !FView.isFullScreen())
            FitToScreen(&FView);
    }
}
