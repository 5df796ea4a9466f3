#pragma once

#include "uMailAutomation.h"

#include <QDateTime>

class TFileMailStore;

// The stand-in mail client: the application object over a contacts folder
// kept in a directory of our own (TFileMailStore). Only the "MAPI" namespace
// and the default contacts folder exist. The directory is read when the
// application object is created and again whenever the folder's items are
// asked for and it changed.
class TFileMailApplication : public TMailApplication
{
public:
    // Raises EMailClientError when the folder exists but cannot be read.
    explicit TFileMailApplication(const QString& aFolder);
    ~TFileMailApplication() override;

    std::unique_ptr<TMailNameSpace> GetNameSpace(const QString& aType) override;
    TMailApplication* Application() override { return this; }

    // A factory that creates this application for MailApplicationProgID (and
    // refuses any other identifier) over the folder aFolder.
    static TMailApplicationFactory Factory(const QString& aFolder);

    // The value a new contact item's "Birthday" has: the client's "no date".
    static QDateTime NoDate();

private:
    std::shared_ptr<TFileMailStore> FStore;
};
