#include "TFileMailStore.h"

#include "uMailAutomation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace
{
constexpr int EntryIDWidth = 8;
} // namespace

TFileMailStore::TFileMailStore(const QString& aFolder) : FFolder(aFolder) {}

QString TFileMailStore::ItemFileName(const QString& aEntryID) const
{
    return FFolder + "/" + aEntryID + ".json";
}

void TFileMailStore::Reload()
{
    const QFileInfo folder(FFolder);
    if (!folder.exists())
    {
        FItems.clear();
        FFolderTime = QDateTime();
        return;
    }
    if (!folder.isDir())
        throw EMailClientError(QString("The contacts folder %1 is no directory").arg(FFolder));
    if (folder.lastModified() == FFolderTime)
        return;
    QList<TStoredItem> items;
    const QStringList names =
        QDir(FFolder).entryList({"*.json"}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
    {
        QFile file(FFolder + "/" + name);
        if (!file.open(QIODevice::ReadOnly))
            throw EMailClientError(
                QString("Cannot open the item %1: %2").arg(file.fileName(), file.errorString()));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw EMailClientError(QString("The item %1 is damaged").arg(file.fileName()));
        const QJsonObject object = document.object();
        items << TStoredItem{name.chopped(5), object.value("Kind").toString(),
                             object.value("Properties").toObject().toVariantMap()};
    }
    FItems = items;
    RememberFolderStamp();
}

QString TFileMailStore::Put(TStoredItem aItem)
{
    auto stored =
        std::find_if(FItems.begin(), FItems.end(),
                     [&](const TStoredItem& aStored)
                     { return !aItem.EntryID.isEmpty() && aStored.EntryID == aItem.EntryID; });
    if (aItem.EntryID.isEmpty())
    {
        qint64 last = 0;
        for (const TStoredItem& item : std::as_const(FItems))
            last = std::max(last, item.EntryID.toLongLong());
        aItem.EntryID = QString::number(last + 1).rightJustified(EntryIDWidth, '0');
    }

    QJsonObject object;
    object.insert("Kind", aItem.Kind);
    object.insert("Properties", QJsonObject::fromVariantMap(aItem.Properties));
    if (!QDir().mkpath(FFolder))
        throw EMailClientError(QString("Cannot create the contacts folder %1").arg(FFolder));
    QSaveFile file(ItemFileName(aItem.EntryID));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0 ||
        !file.commit())
        throw EMailClientError(
            QString("Cannot write the item %1: %2").arg(file.fileName(), file.errorString()));

    if (stored != FItems.end())
        *stored = aItem;
    else
        FItems << aItem;
    RememberFolderStamp();
    return aItem.EntryID;
}

void TFileMailStore::RememberFolderStamp()
{
    FFolderTime = QFileInfo(FFolder).lastModified();
}
