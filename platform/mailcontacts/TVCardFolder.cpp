#include "TVCardFolder.h"

#include "uMailAutomation.h"
#include "uPrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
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

bool IsCardFileName(const QString& aName)
{
    return aName.endsWith(".vcf", Qt::CaseInsensitive) ||
           aName.endsWith(".vcard", Qt::CaseInsensitive);
}
} // namespace

TVCardFolder::TVCardFolder(const QString& aFolder) : FFolder(aFolder) {}

TVCardFolder::~TVCardFolder()
{
    StopWatching();
    // One wait for the disk for all the cards written, once the walk is over:
    // a power cut later finds them whole rather than as empty files.
    if (FUnsynced)
    {
        const int folder =
            ::open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            ::syncfs(folder);
            ::close(folder);
        }
    }
}

void TVCardFolder::WriteWhole(const QString& aName, const QByteArray& aData)
{
    // Through a hidden temporary file and a rename, so that no reader ever
    // sees half a card; the temporary name is no card file name. Not synced
    // to the disk card by card: a wait for the disk per card made an export
    // of thousands take minutes; the folder is synced once when it is let go.
    const QString target = FFolder + "/" + aName;
    QTemporaryFile temp(FFolder + "/." + aName + ".XXXXXX");
    const auto fail = [&](const QString& aWhy)
    { throw EMailClientError(QString("Cannot write the contact %1: %2").arg(target, aWhy)); };
    if (!temp.open() || temp.write(aData) != aData.size() || !temp.flush())
        fail(temp.errorString());
    // A card is the user's alone; a file written over keeps what its owner
    // may do with it, but no more than the owner.
    struct stat info = {};
    const mode_t mode = ::stat(QFile::encodeName(target).constData(), &info) == 0
                            ? info.st_mode & S_IRWXU
                            : S_IRUSR | S_IWUSR;
    ::fchmod(temp.handle(), mode);
    if (::rename(QFile::encodeName(temp.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    FUnsynced = true;
}

TVCardFolder::TStamp TVCardFolder::StampOf(const QString& aName) const
{
    struct stat info = {};
    if (::stat(QFile::encodeName(FFolder + "/" + aName).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return {};
    return {qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, qint64(info.st_size),
            quint64(info.st_ino)};
}

TVCardFolder::TFile TVCardFolder::ReadFile(const QString& aName) const
{
    TFile file;
    file.Stamp = StampOf(aName);
    QFile data(FFolder + "/" + aName);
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

void TVCardFolder::Watch()
{
    StopWatching();
    FListNeeded = true;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return;
    const uint32_t events = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                            IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(watch, QFile::encodeName(FFolder).constData(), events) < 0)
    {
        ::close(watch);
        return;
    }
    FWatch = watch;
}

void TVCardFolder::StopWatching()
{
    if (FWatch >= 0)
        ::close(FWatch);
    FWatch = -1;
}

bool TVCardFolder::ChangedNames(QSet<QString>& aNames)
{
    if (FWatch < 0)
        return false;
    alignas(inotify_event) char buffer[16384];
    bool known = true;
    for (;;)
    {
        const ssize_t length = ::read(FWatch, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                known = false;
            else if (event->len > 0)
                if (const QString name = QFile::decodeName(event->name); IsCardFileName(name))
                    aNames.insert(name);
        }
    }
    if (!known)
        StopWatching();
    return known;
}

bool TVCardFolder::Update(const QString& aName)
{
    const TStamp stamp = StampOf(aName);
    const auto known = FFiles.constFind(aName);
    if (stamp.Size < 0)
        return FFiles.remove(aName) > 0;
    if (known != FFiles.constEnd() && known->Stamp == stamp)
        return false;
    FFiles.insert(aName, ReadFile(aName));
    return true;
}

void TVCardFolder::Refresh()
{
    const QFileInfo folder(FFolder);
    if (!folder.exists())
    {
        StopWatching();
        FListNeeded = true;
        FFiles.clear();
        Arrange();
        return;
    }
    if (!folder.isDir())
        throw EMailClientError(QString("The contacts folder %1 is no folder").arg(FFolder));
    if (FWatch < 0)
        Watch();
    QSet<QString> changed;
    if (!ChangedNames(changed) || FListNeeded)
    {
        // Listed whole: the watch cannot tell (yet) what changed.
        FListNeeded = FWatch < 0;
        QSet<QString> names;
        for (QDirIterator entry(FFolder, QDir::Files); entry.hasNext();)
            if (const QString name = entry.nextFileInfo().fileName(); IsCardFileName(name))
                names.insert(name);
        for (const QString& name : FFiles.keys())
            if (!names.contains(name))
                FFiles.remove(name);
        for (const QString& name : std::as_const(names))
            Update(name);
        Arrange();
        return;
    }
    bool anyChanged = false;
    for (const QString& name : std::as_const(changed))
        anyChanged = Update(name) || anyChanged;
    if (anyChanged)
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
    while (!plain.match(base).hasMatch() || FFiles.contains(base + ".vcf") ||
           QFile::exists(FFolder + "/" + base + ".vcf"))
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
        if (StampOf(fileName) != file.Stamp)
            throw EMailClientError(
                QString("The contact file %1 was changed meanwhile").arg(FFolder + "/" + fileName));
        file.Cards[index] = stored.Card;
    }

    if (!MakePrivatePath(FFolder))
        throw EMailClientError(QString("Cannot create the contacts folder %1").arg(FFolder));
    if (FWatch < 0)
        Watch();
    QByteArray data;
    for (const TVCard& card : std::as_const(file.Cards))
        data += card.ToByteArray();
    WriteWhole(fileName, data);

    // What was written is known: the watch's report of it reads nothing.
    file.Stamp = StampOf(fileName);
    file.Problem.clear();
    FFiles.insert(fileName, file);
    Replace(stored);
    return stored.Key;
}
