#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// The stand-in mail client's contacts folder: one JSON file per user, read
// whole and written whole through a temporary file and a rename, so a
// crash never leaves half a folder. A missing file is an empty folder.
class TFileMailStore
{
public:
    // One stored item. Kind "Contact" has the contact properties; any other
    // kind stands for an item that is no contact (a distribution list, a note).
    struct TStoredItem
    {
        QString EntryID;
        QString Kind;
        QVariantMap Properties; // texts; "Birthday" as ISO date-time text
    };

    explicit TFileMailStore(const QString& aFileName);

    const QString& FileName() const { return FFileName; }
    const QList<TStoredItem>& Items() const { return FItems; }

    // Reads the file again when it changed since it was last read or
    // written; raises EMailClientError when it cannot be read or is no folder
    // file, and the items stay as they were.
    void Reload();
    // Puts the item in place of the stored one with its EntryID, or appends
    // it with a new EntryID when it has none or was removed meanwhile; then
    // writes the file. Returns the EntryID.
    QString Put(TStoredItem aItem);
    void WriteFile();

private:
    void RememberFileStamp();

    QString FFileName;
    // Size and time of the file as last read or written; skips needless reads.
    qint64 FFileSize = -1;
    QDateTime FFileTime;
    QList<TStoredItem> FItems;
};
