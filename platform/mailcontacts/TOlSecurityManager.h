#pragma once

#include <QString>

class TMailApplication;

// Switches the mail client's object-model security prompts off and on
// through the security library "secman.dll". The library is loaded by
// ConnectTo and unloaded with the manager; a manager that was switched off
// does not switch itself on again: its owner does that.
class TOlSecurityManager
{
public:
    explicit TOlSecurityManager(const QString& aLibraryFile);
    ~TOlSecurityManager();
    TOlSecurityManager(const TOlSecurityManager&) = delete;
    TOlSecurityManager& operator=(const TOlSecurityManager&) = delete;

    // Raises EMailClientError when aApplication is null or the library
    // cannot be loaded or lacks its exports.
    void ConnectTo(TMailApplication* aApplication);
    bool Connected() const { return FSet != nullptr; }

    bool DisableOOMWarnings() const;
    // Raises EMailClientError when not connected.
    void SetDisableOOMWarnings(bool aValue);

private:
    QString FLibraryFile;
    void* FLibrary = nullptr;
    void (*FSet)(int) = nullptr;
    int (*FGet)() = nullptr;
};
