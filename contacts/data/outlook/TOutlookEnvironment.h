#pragma once

#include "uMailAutomation.h"

#include <QString>
#include <functional>

class TOutlookProgress;

// What the contacts walks need from around them: the mail client, the
// security library, and the windows. The engine itself shows no window;
// the windows' version of this (OutlookWindowEnvironment) runs the walks
// under the modal progress window and reports through the error dialog.
struct TOutlookEnvironment
{
    using TWork = std::function<void(TOutlookProgress* Sender)>;

    // Creates the mail client's application object.
    TMailApplicationFactory ApplicationFactory;
    // Full name of the security library.
    QString SecurityLibraryFile;
    // Runs aWork to its end, with a progress window or without (Sender nil).
    std::function<void(const QString& aMessageText, const QString& aTitleText,
                       const QString& aFormCaption, const TWork& aWork, bool aShowWaitImage)>
        RunWithProgress;
    std::function<void(const QString& FormTitle, const QString& ErrorTitle,
                       const QString& ErrorMessage)>
        ShowError;
    // Tells the user what a walk did (the same arguments as ShowError).
    std::function<void(const QString& FormTitle, const QString& Headline, const QString& Text)>
        ShowInfo;
    // Lets the event loop turn once.
    std::function<void()> ProcessMessages;

    // The desktop's address book (DefaultApplicationFactory), "secman.dll" in
    // the program folder, work run at once without progress, errors and
    // reports written to the log.
    static TOutlookEnvironment Default();
    // The system address book when it can be reached, else the vCard folder
    // DefaultMailFolder(). The variable QOR_ADDRESS_BOOK set to "system" or
    // "folder" takes that one only.
    static TMailApplicationFactory DefaultApplicationFactory();
    // The vCard folder: $QOR_VCARD_FOLDER when set, else "vcards" in the
    // data folder.
    static QString DefaultMailFolder();
};
