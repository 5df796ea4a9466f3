#include "uKeyboardIndicators.h"

#include <QGuiApplication>

// X11's headers define macros (None, Bool, Status...) that clash with Qt's
// names, so they come after every Qt header and stay in this unit.
#include <X11/XKBlib.h>

namespace
{
bool IndicatorOn(Display* aDisplay, const char* aName)
{
    const Atom atom = XInternAtom(aDisplay, aName, True);
    if (atom == 0)
        return false;
    Bool state = False;
    if (!XkbGetNamedIndicator(aDisplay, atom, nullptr, &state, nullptr, nullptr))
        return false;
    return state != False;
}
} // namespace

bool ReadKeyboardIndicators(TKeyboardIndicators& aIndicators)
{
    aIndicators = {};
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    aIndicators.CapsLock = IndicatorOn(display, "Caps Lock");
    aIndicators.NumLock = IndicatorOn(display, "Num Lock");
    aIndicators.ScrollLock = IndicatorOn(display, "Scroll Lock");
    return true;
}
