#pragma once

class QEvent;
class TfrmContactView;

// The window's layout values in the registry (size, position and the five
// splitter sizes under the window's key), their design sizes, and the fitting
// of the window to its screen.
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

private:
    TfrmContactView& FView;
    bool FFitWhenPlaced = false;
};
