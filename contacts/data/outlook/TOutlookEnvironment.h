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
    // Lets the event loop turn once.
    std::function<void()> ProcessMessages;

    // The stand-in mail client over the folder "mailcontacts" in the data folder,
    // "secman.dll" in the program folder, work run at once without progress,
    // errors written to the log.
    static TOutlookEnvironment Default();
    // The stand-in mail client's contacts folder in the data folder.
    static QString DefaultMailFolder();
};
