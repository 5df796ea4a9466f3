#pragma once

#include <QEvent>

// Message 1166: a command of the tag menus for the window that owns them.
// WParam holds the command (TagCommandAddNew, TagCommandClearAll,
// TagCommandViewAll) or the id of the tag to put on or take off.
inline constexpr int WM_TAGMENUCOMMAND = 1166;

class TTagCommandEvent : public QEvent
{
public:
    // The event type of message 1166 (WM_USER + 142).
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 142);

    explicit TTagCommandEvent(int aWParam, int aLParam = 0)
        : QEvent(EventType), FWParam(aWParam), FLParam(aLParam)
    {
    }

    int WParam() const { return FWParam; }
    int LParam() const { return FLParam; }

private:
    int FWParam;
    int FLParam;
};
