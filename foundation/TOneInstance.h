#pragma once

#include <QString>
#include <QtGlobal>

class QLocalSocket;

// The starting side of the single-instance rule: finds the running instance
// of a program by its main window's class name, asks it whether a further
// instance may run and otherwise brings it forward and hands it this
// process's command line. The running side is TInstanceServer.
//
// A "window handle" here is the name of the local socket the running
// instance's main window listens on; empty for none.
class TOneInstance
{
public:
    explicit TOneInstance(const QString& TheClassName);

    // The whole test in one call, made while the main window is created.
    // False when a running instance took over: this start must end; the
    // application is then also asked to quit once its event loop runs.
    static bool ActivateOrClose(const QString& TheClassName);

    const QString& MainFrmClassName() const { return FMainFrmClassName; }
    // Asks the found instance with the query message.
    bool AllowMultiple() const { return QueryAllowMultiple(FMainFrmHandle); }
    const QString& MainFrmHandle() const { return FMainFrmHandle; }
    void SetMainFrmHandle(const QString& aValue) { FMainFrmHandle = aValue; }

    // True when Wnd answers the query message with 1; no answer means no.
    bool QueryAllowMultiple(const QString& Wnd) const;
    // Brings the instance forward (restoring it when minimised) and hands it
    // this process's whole command line.
    void ActivatePreviousInstance(const QString& Wnd) const;
    // Sends Text with Msg and waits until the running instance has handled
    // it; false when it could not be delivered or was not answered in time.
    static bool SendString(const QString& Text, const QString& Wnd, quint32 Msg);
    // Sends a message and waits for its answer; false as SendString.
    static bool SendInstanceMessage(const QString& Wnd, quint32 Msg, const QString& Text,
                                    qint32& aAnswer);

private:
    // Stores the running instance's socket in MainFrmHandle; true when one answers.
    bool FindMainFrm();
    // Connects aSocket to the instance listening as aName; false unless the
    // socket's folder is private and the listening process is the user's.
    static bool ConnectToInstance(QLocalSocket& aSocket, const QString& aName);

    QString FMainFrmClassName;
    bool FAllowMultiple = false; // kept as the window class has it; nothing reads it
    QString FMainFrmHandle;
};
