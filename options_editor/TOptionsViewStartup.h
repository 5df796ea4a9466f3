#pragma once

#include <QString>
#include <memory>

class TClientForm;
class TInstanceServer;
class TdmClient;

// The start of the options editor: start-up checks, the single-instance
// rule, the data module, then the window, which the running instance's
// socket serves. The objects live until the start-up is destroyed.
class TOptionsViewStartup
{
public:
    // aProgramDir: where the required files and the options library are.
    explicit TOptionsViewStartup(const QString& aProgramDir);
    ~TOptionsViewStartup();

    // Checks, single instance, data module and window (shown); false when
    // the program must end without a window.
    bool Start(const QString& aCommandLine);
    // Start with this process's command line, then the message loop.
    int Run();

    TdmClient* dmClient() const { return FData.get(); }
    TClientForm* ClientForm() const { return FForm.get(); }

private:
    QString FProgramDir;
    std::unique_ptr<TdmClient> FData;
    std::unique_ptr<TClientForm> FForm;
    std::unique_ptr<TInstanceServer> FServer;
};
