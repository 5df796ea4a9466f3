#include "TFileMailStore.h"

#include "uMailAutomation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

TFileMailStore::TFileMailStore(const QString& aFileName) : FFileName(aFileName) {}

void TFileMailStore::Reload()
{
    QFile file(FFileName);
    if (!file.exists())
    {
        FItems.clear();
        FFileSize = -1;
        return;
    }
    const QFileInfo info(FFileName);
    if (info.size() == FFileSize && info.lastModified() == FFileTime)
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EMailClientError(QString("Cannot open the contacts folder file %1: %2")
                                   .arg(FFileName, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value("Items").isArray())
        throw EMailClientError(QString("The contacts folder file %1 is damaged").arg(FFileName));
    QList<TStoredItem> items;
    for (const QJsonValue& value : document.object().value("Items").toArray())
    {
        const QJsonObject object = value.toObject();
        TStoredItem item;
        item.EntryID = object.value("EntryID").toString();
        item.Kind = object.value("Kind").toString();
        item.Properties = object.value("Properties").toObject().toVariantMap();
        if (item.EntryID.isEmpty())
            item.EntryID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        items << item;
    }
    FItems = items;
    RememberFileStamp();
}

void TFileMailStore::RememberFileStamp()
{
    const QFileInfo info(FFileName);
    FFileSize = info.size();
    FFileTime = info.lastModified();
}

QString TFileMailStore::Put(TStoredItem aItem)
{
    auto stored =
        std::find_if(FItems.begin(), FItems.end(),
                     [&](const TStoredItem& aStored)
                     { return !aItem.EntryID.isEmpty() && aStored.EntryID == aItem.EntryID; });
    if (stored != FItems.end())
        *stored = aItem;
    else
    {
        aItem.EntryID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        FItems << aItem;
    }
    WriteFile();
    return aItem.EntryID;
}

void TFileMailStore::WriteFile()
{
    QJsonArray items;
    for (const TStoredItem& item : FItems)
    {
        QJsonObject object;
        object.insert("EntryID", item.EntryID);
        object.insert("Kind", item.Kind);
        object.insert("Properties", QJsonObject::fromVariantMap(item.Properties));
        items.append(object);
    }
    QJsonObject root;
    root.insert("Items", items);

    if (!QDir().mkpath(QFileInfo(FFileName).absolutePath()))
        throw EMailClientError(QString("Cannot create the folder of %1").arg(FFileName));
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 ||
        !file.commit())
        throw EMailClientError(QString("Cannot write the contacts folder file %1: %2")
                                   .arg(FFileName, file.errorString()));
    RememberFileStamp();
}
