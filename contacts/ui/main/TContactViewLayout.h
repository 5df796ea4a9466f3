#pragma once

#include <Qt>
#include <array>

class QEvent;
class QSplitter;
class QWidget;
class TfrmContactView;

// The window's layout values in the registry (size, position, the maximised
// state and the five splitter sizes under the window's key), their design
// sizes, and the fitting of the window and its panels to its screen: stored
// panel sizes leave every panel at least its minimum.
class TContactViewLayout
{
public:
    explicit TContactViewLayout(TfrmContactView& aView);

    // Design sizes of the layout values.
    static constexpr int DesignClientWidth = 1151;
    static constexpr int DesignClientHeight = 687;
    // The client height of a first start on a screen of that available
    // height: the design height, or more up to RoomyClientHeight.
    static constexpr int RoomyClientHeight = 900;
    static int FirstClientHeight(int aAvailableHeight);
    static constexpr int DesignLeftDockWidth = 281;
    static constexpr int DesignContactCardsHeight = 347;
    static constexpr int DesignContactPanelHeight = 305;
    static constexpr int DesignNumbersNetstuffHeight = 115;
    static constexpr int DesignAddressesNotesHeight = 128;

    void LoadWindowLayout();
    void SaveWindowLayout();
    // The window is fitted to its screen again once the window manager has
    // framed and placed it (WindowEvent).
    void FitWhenPlaced() { FFitWhenPlaced = true; }
    void WindowEvent(const QEvent& aEvent);

    // The extent a splitter gives a panel at least.
    static int MinimumExtent(const QWidget& aPanel, Qt::Orientation aOrientation);
    // The first of two panes gets aSize (nothing for 0 or less) as far as
    // the splitter's size leaves the second its minimum.
    static void FitFirstPane(QSplitter& aSplitter, int aSize);

private:
    void ApplyPanelSizes();

    TfrmContactView& FView;
    bool FFitWhenPlaced = false;
    // Left dock width, contact panel, numbers and net items, addresses and
    // notes, contact cards; 0 where nothing is stored.
    std::array<int, 5> FStoredSizes = {0, 0, 0, 0, 0};
    // The stored sizes are applied again once the window shows maximised.
    bool FSizesWhenMaximised = false;
};
