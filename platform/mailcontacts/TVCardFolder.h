#pragma once

#include "TCardStore.h"

#include <QHash>
#include <QSet>

// Contacts kept as vCard files in a folder, one card per file (the layout
// other address books and synchronisers share). Files ending in ".vcf" or
// ".vcard" are read; a file holding several cards gives one item each. A
// file that cannot be read or parsed is named in Unreadable() and left
// alone: it is never written over. New cards are written as version 3.0
// files named after their UID. Every write goes through a temporary file and
// a rename, so a crash never leaves half a card. A missing folder is empty.
//
// The folder keeps its own index of the files it read and wrote and learns
// from the system which files another program (or it itself) touched since,
// so a refresh costs what changed, not what the folder holds.
class TVCardFolder : public TCardStore
{
public:
    explicit TVCardFolder(const QString& aFolder);
    ~TVCardFolder() override;
    TVCardFolder(const TVCardFolder&) = delete;
    TVCardFolder& operator=(const TVCardFolder&) = delete;

    const QString& Folder() const { return FFolder; }
    QString Location() const override { return FFolder; }

    // Reads the files that changed since the last reading.
    void Refresh() override;
    QString Put(const TStoredCard& aCard) override;

private:
    // What tells one state of a file from another: modification time to the
    // nanosecond, size and inode (each write renames a new file in place).
    struct TStamp
    {
        qint64 Time = -1;
        qint64 Size = -1;
        quint64 Inode = 0;
        bool operator==(const TStamp&) const = default;
    };
    struct TFile
    {
        TStamp Stamp;
        QList<TVCard> Cards;
        QString Problem;
    };

    TStamp StampOf(const QString& aName) const;
    TFile ReadFile(const QString& aName) const;
    QString NewFileName(const TVCard& aCard) const;
    void WriteWhole(const QString& aName, const QByteArray& aData);
    // Starts watching the folder; the next refresh then lists it once.
    void Watch();
    void StopWatching();
    // The names of card files the watch reported since it was last asked;
    // false when it cannot tell (no watch, events lost, folder moved).
    bool ChangedNames(QSet<QString>& aNames);
    // Brings one file's entry up to date; true when it changed.
    bool Update(const QString& aName);
    void Arrange();

    QString FFolder;
    QHash<QString, TFile> FFiles;
    int FWatch = -1;
    bool FListNeeded = true;
    // Cards were written and not yet synced to the disk.
    bool FUnsynced = false;
};
