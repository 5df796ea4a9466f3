#include "uProgramWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <unistd.h>
#include <vector>

// X11's headers define macros (None, Bool, Status...) that clash with Qt's
// names, so they come after every Qt header and stay in this unit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
Display* X11Display()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The window property aName of aWindow as 32-bit values (longs, as Xlib
// hands them out).
std::vector<unsigned long> Cardinals(Display* aDisplay, Window aWindow, const char* aName,
                                     Atom aType)
{
    std::vector<unsigned long> values;
    const Atom property = XInternAtom(aDisplay, aName, True);
    if (property == 0)
        return values;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(aDisplay, aWindow, property, 0, 4096, False, aType, &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
    {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The parent process of aPid, -1 when it cannot be read.
qint64 ParentOf(qint64 aPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(aPid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    bool ok = false;
    const qint64 parent = fields.value(1).toLongLong(&ok);
    return ok ? parent : -1;
}

// The managed top-level windows of the processes this process started.
std::vector<Window> StartedProgramsWindows(Display* aDisplay)
{
    std::vector<Window> found;
    const qint64 self = qint64(getpid());
    const Window root = DefaultRootWindow(aDisplay);
    for (unsigned long window : Cardinals(aDisplay, root, "_NET_CLIENT_LIST", XA_WINDOW))
    {
        const std::vector<unsigned long> pid =
            Cardinals(aDisplay, Window(window), "_NET_WM_PID", XA_CARDINAL);
        if (!pid.empty() && qint64(pid.front()) != self && ParentOf(qint64(pid.front())) == self)
            found.push_back(Window(window));
    }
    return found;
}
} // namespace

bool MakeStartedProgramsDialogsOf(quintptr aOwner)
{
    Display* display = X11Display();
    if (!display || aOwner == 0)
        return false;
    const std::vector<Window> windows = StartedProgramsWindows(display);
    for (Window window : windows)
        XSetTransientForHint(display, window, Window(aOwner));
    XFlush(display);
    return !windows.empty();
}

bool ActivateStartedPrograms()
{
    Display* display = X11Display();
    if (!display)
        return false;
    const std::vector<Window> windows = StartedProgramsWindows(display);
    const Window root = DefaultRootWindow(display);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    for (Window window : windows)
    {
        // As a pager asks for it (source 2): the window manager does not
        // refuse it as it may refuse a program taking the focus for itself.
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = active;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XRaiseWindow(display, window);
    }
    XFlush(display);
    return !windows.empty();
}
