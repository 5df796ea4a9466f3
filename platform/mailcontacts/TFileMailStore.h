#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// The stand-in mail client's contacts folder: a directory per user holding
// one JSON file per item, named after the item's entry id (a zero-padded
// sequence number, so the names sort in the order the items were added).
// Saving an item writes only its file, through a temporary file and a
// rename, so a crash never leaves half an item. A missing directory is an
// empty folder.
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

    explicit TFileMailStore(const QString& aFolder);

    const QString& Folder() const { return FFolder; }
    const QList<TStoredItem>& Items() const { return FItems; }

    // Reads the directory again when it changed since it was last read or
    // written here; raises EMailClientError when an item file cannot be read
    // or is damaged, and the items stay as they were.
    void Reload();
    // Writes the item's file, in place of the stored one with its EntryID or,
    // when it has none, as a new item at the end. Returns the EntryID.
    QString Put(TStoredItem aItem);

private:
    QString ItemFileName(const QString& aEntryID) const;
    void RememberFolderStamp();

    QString FFolder;
    QList<TStoredItem> FItems;
    // Time of the directory as last read or written; skips needless reads.
    QDateTime FFolderTime;
};
