#pragma once

#include "TCardStore.h"

#include <QDateTime>
#include <QHash>

// Contacts kept as vCard files in a folder, one card per file (the layout
// other address books and synchronisers share). Files ending in ".vcf" or
// ".vcard" are read; a file holding several cards gives one item each. A
// file that cannot be read or parsed is named in Unreadable() and left
// alone: it is never written over. New cards are written as version 3.0
// files named after their UID. Every write goes through a temporary file and
// a rename, so a crash never leaves half a card. A missing folder is empty.
class TVCardFolder : public TCardStore
{
public:
    explicit TVCardFolder(const QString& aFolder);

    const QString& Folder() const { return FFolder; }

    // Reads the files that changed since the last reading.
    void Refresh() override;
    QString Put(const TStoredCard& aCard) override;

private:
    struct TFile
    {
        QDateTime Time;
        qint64 Size = -1;
        QList<TVCard> Cards;
        QString Problem;
    };

    TFile ReadFile(const QString& aName) const;
    QString NewFileName(const TVCard& aCard) const;
    void Arrange();

    QString FFolder;
    QHash<QString, TFile> FFiles;
    // Time of the folder as last read or written; skips needless reads.
    QDateTime FFolderTime;
};
