#pragma once

#include "uMailAutomation.h"

class TFileMailStore;

// The stand-in mail client: the application object over a contacts folder
// kept in a file of our own (TFileMailStore). Only the "MAPI" namespace and
// the default contacts folder exist. The file is read when the application
// object is created and again whenever the folder's items are asked for.
class TFileMailApplication : public TMailApplication
{
public:
    // Raises EMailClientError when the folder file exists but cannot be read.
    explicit TFileMailApplication(const QString& aFileName);
    ~TFileMailApplication() override;

    std::unique_ptr<TMailNameSpace> GetNameSpace(const QString& aType) override;
    TMailApplication* Application() override { return this; }

    // A factory that creates this application for MailApplicationProgID (and refuses any
    // other identifier) over the folder file aFileName.
    static TMailApplicationFactory Factory(const QString& aFileName);

    // The value a new contact item's "Birthday" has: the client's "no date".
    static QDateTime NoDate();

private:
    std::shared_ptr<TFileMailStore> FStore;
};
