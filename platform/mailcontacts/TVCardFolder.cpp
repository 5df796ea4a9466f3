#include "TVCardFolder.h"

#include "uMailAutomation.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

namespace
{
// How long after a change the folder's time is not trusted to show the next.
constexpr qint64 UnsureTimeMs = 2000;

// The key of the card at aIndex of a file: the file name, with "#n" for the
// cards after the first of a file that holds several.
QString CardKey(const QString& aFileName, int aIndex)
{
    return aIndex == 0 ? aFileName : aFileName + "#" + QString::number(aIndex + 1);
}

void SplitKey(const QString& aKey, QString& aFileName, int& aIndex)
{
    const qsizetype hash = aKey.lastIndexOf('#');
    aFileName = hash < 0 ? aKey : aKey.left(hash);
    aIndex = hash < 0 ? 0 : aKey.mid(hash + 1).toInt() - 1;
}
} // namespace

TVCardFolder::TVCardFolder(const QString& aFolder) : FFolder(aFolder) {}

TVCardFolder::TFile TVCardFolder::ReadFile(const QString& aName) const
{
    TFile file;
    const QFileInfo info(FFolder + "/" + aName);
    file.Time = info.lastModified();
    file.Size = info.size();
    QFile data(info.filePath());
    if (!data.open(QIODevice::ReadOnly))
    {
        file.Problem = data.errorString();
        return file;
    }
    try
    {
        file.Cards = TVCard::Parse(data.readAll());
    }
    catch (const EMailClientError& error)
    {
        file.Problem = QString::fromUtf8(error.what());
    }
    return file;
}

void TVCardFolder::Refresh()
{
    const QFileInfo folder(FFolder);
    if (!folder.exists())
    {
        FFiles.clear();
        FFolderTime = QDateTime();
        Arrange();
        return;
    }
    if (!folder.isDir())
        throw EMailClientError(QString("The contacts folder %1 is no folder").arg(FFolder));
    const bool sameTime = folder.lastModified() == FFolderTime;
    if (sameTime && FFolderTime.msecsTo(QDateTime::currentDateTime()) > UnsureTimeMs)
        return;
    // A folder time only just taken may hide a file another program added or
    // removed in the same clock tick: the names tell, without reading files.
    QSet<QString> names;
    for (QDirIterator entry(FFolder, {"*.vcf", "*.vcard"}, QDir::Files); entry.hasNext();)
        names.insert(entry.nextFileInfo().fileName());
    if (sameTime && names == QSet<QString>(FFiles.keyBegin(), FFiles.keyEnd()))
        return;
    QHash<QString, TFile> files;
    for (const QString& name : names)
    {
        const QFileInfo info(FFolder + "/" + name);
        const auto known = FFiles.constFind(name);
        if (known != FFiles.constEnd() && known->Time == info.lastModified() &&
            known->Size == info.size())
            files.insert(name, *known);
        else
            files.insert(name, ReadFile(name));
    }
    FFiles = files;
    FFolderTime = folder.lastModified();
    Arrange();
}

void TVCardFolder::Arrange()
{
    QList<TStoredCard> cards;
    QStringList unreadable;
    QStringList names = FFiles.keys();
    names.sort();
    for (const QString& name : std::as_const(names))
    {
        const TFile& file = FFiles[name];
        if (!file.Problem.isEmpty())
        {
            unreadable << name + ": " + file.Problem;
            qWarning().noquote() << "Skipped the damaged contact file" << FFolder + "/" + name
                                 << ":" << file.Problem;
        }
        for (int i = 0; i < file.Cards.size(); ++i)
            cards << TStoredCard{CardKey(name, i), file.Cards[i]};
    }
    TCardStore::Arrange(cards, unreadable);
}

QString TVCardFolder::NewFileName(const TVCard& aCard) const
{
    // The UID names the file when it is a plain name; else a fresh one does.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._@-]{0,99}$"));
    QString base = aCard.Text("UID");
    while (!plain.match(base).hasMatch() || QFile::exists(FFolder + "/" + base + ".vcf"))
        base = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return base + ".vcf";
}

QString TVCardFolder::Put(const TStoredCard& aCard)
{
    TStoredCard stored = aCard;
    if (stored.Card.IndexOf("UID") < 0)
    {
        TVCardProperty uid;
        uid.Name = "UID";
        uid.SetText(QUuid::createUuid().toString(QUuid::WithoutBraces));
        stored.Card.Properties.prepend(uid);
    }
    QString fileName;
    int index = 0;
    TFile file;
    if (stored.Key.isEmpty())
    {
        fileName = NewFileName(stored.Card);
        stored.Key = CardKey(fileName, 0);
        file.Cards << stored.Card;
    }
    else
    {
        SplitKey(stored.Key, fileName, index);
        if (!FFiles.contains(fileName) || index < 0 || index >= FFiles[fileName].Cards.size())
            throw EMailClientError(
                QString("The contact %1 is no longer in the folder %2").arg(stored.Key, FFolder));
        file = FFiles[fileName];
        // Written over, another program's change to the file would be lost.
        const QFileInfo info(FFolder + "/" + fileName);
        if (info.lastModified() != file.Time || info.size() != file.Size)
            throw EMailClientError(
                QString("The contact file %1 was changed meanwhile").arg(info.filePath()));
        file.Cards[index] = stored.Card;
    }

    if (!QDir().mkpath(FFolder))
        throw EMailClientError(QString("Cannot create the contacts folder %1").arg(FFolder));
    QByteArray data;
    for (const TVCard& card : std::as_const(file.Cards))
        data += card.ToByteArray();
    QSaveFile save(FFolder + "/" + fileName);
    if (!save.open(QIODevice::WriteOnly) || save.write(data) < 0 || !save.commit())
        throw EMailClientError(
            QString("Cannot write the contact %1: %2").arg(save.fileName(), save.errorString()));

    const QFileInfo info(save.fileName());
    file.Time = info.lastModified();
    file.Size = info.size();
    file.Problem.clear();
    FFiles.insert(fileName, file);
    FFolderTime = QFileInfo(FFolder).lastModified();
    Replace(stored);
    return stored.Key;
}
