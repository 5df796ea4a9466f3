#pragma once

#include "TROTransportChannel.h"
#include "uDLLEntryPoints.h"

#include <QByteArray>
#include <QString>

// The in-process channel: hands each request to a library that serves
// messages. The library is given by its bare file name and is loaded from the
// channel's folder only (by default the program folder), never through the
// system's library path or the current folder. It is loaded on the first
// call and stays loaded until the channel is destroyed.
class TRODLLChannel : public TROTransportChannel
{
public:
    explicit TRODLLChannel(const QString& aDLLName = QString());
    ~TRODLLChannel() override;
    TRODLLChannel(const TRODLLChannel&) = delete;
    TRODLLChannel& operator=(const TRODLLChannel&) = delete;

    const QString& DLLName() const { return FDLLName; }
    // A bare file name; takes effect at the next load.
    void SetDLLName(const QString& aDLLName) { FDLLName = aDLLName; }
    // The folder the library is loaded from; empty means the program folder.
    const QString& Folder() const { return FFolder; }
    void SetFolder(const QString& aFolder) { FFolder = aFolder; }

    // Raises EROException when the library or one of its entry points is
    // missing, or the library gives no response.
    void Dispatch(TROBinMessage& aMessage) override;

    // Loads the library now (the first call does it otherwise).
    void Load();
    bool Loaded() const { return FHandle != nullptr; }
    // What "DLLRegisterEventHandler" answered after loading.
    bool EventsSupported() const { return FEventsSupported; }
    // The full name the library is (or would be) loaded from; empty when the
    // program folder cannot be told.
    QString LibraryFileName() const;
    // A resource that the library carries, by type and name (the library puts
    // it at ":/<file name>/<type>/<name>" among Qt's resources); loads the
    // library first. Raises EROException when there is no such resource.
    QByteArray ReadResource(const QString& aType, const QString& aName);

private:
    void Unload();

    QString FDLLName;
    QString FFolder;
    void* FHandle = nullptr;
    TDLLProcessMessage FProcessMessage = nullptr;
    bool FEventsSupported = false;
};
