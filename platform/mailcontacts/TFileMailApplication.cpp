#include "TFileMailApplication.h"

#include "TFileMailStore.h"

#include <QDateTime>

namespace
{
constexpr const char* ContactKind = "Contact";
constexpr const char* BirthdayProperty = "Birthday";

class TFileMailItem : public TMailItem
{
public:
    TFileMailItem(std::shared_ptr<TFileMailStore> aStore, TFileMailStore::TStoredItem aItem)
        : FStore(std::move(aStore)), FItem(std::move(aItem))
    {
    }

    QVariant GetProperty(const QString& aName) const override
    {
        CheckContactProperty(aName);
        if (aName == BirthdayProperty)
        {
            const QVariant stored = FItem.Properties.value(aName);
            if (!stored.isValid())
                return TFileMailApplication::NoDate();
            const QDateTime birthday = QDateTime::fromString(stored.toString(), Qt::ISODate);
            if (!birthday.isValid())
                throw EMailClientError(
                    QString("The birthday \"%1\" is no date").arg(stored.toString()));
            return birthday;
        }
        return FItem.Properties.value(aName, QString()).toString();
    }

    void SetProperty(const QString& aName, const QVariant& aValue) override
    {
        CheckContactProperty(aName);
        if (aName == BirthdayProperty)
        {
            const QDateTime birthday = aValue.toDateTime();
            if (!birthday.isValid())
                throw EMailClientError(
                    QString("The birthday \"%1\" is no date").arg(aValue.toString()));
            FItem.Properties.insert(aName, birthday.toString(Qt::ISODate));
        }
        else
            FItem.Properties.insert(aName, aValue.toString());
    }

    void Save() override { FItem.EntryID = FStore->Put(FItem); }

private:
    void CheckContactProperty(const QString& aName) const
    {
        if (FItem.Kind != ContactKind)
            throw EMailClientError(
                QString("The item has no property \"%1\": it is no contact").arg(aName));
        if (aName != BirthdayProperty && !ContactItemTextProperties().contains(aName))
            throw EMailClientError(QString("Unknown property name \"%1\"").arg(aName));
    }

    std::shared_ptr<TFileMailStore> FStore;
    TFileMailStore::TStoredItem FItem;
};

class TFileMailItems : public TMailItems
{
public:
    explicit TFileMailItems(std::shared_ptr<TFileMailStore> aStore) : FStore(std::move(aStore)) {}

    int Count() const override { return int(FStore->Items().size()); }

    std::unique_ptr<TMailItem> Item(int aIndex) override
    {
        if (aIndex < 1 || aIndex > Count())
            throw EMailClientError(QString("Array index out of bounds: %1").arg(aIndex));
        return std::make_unique<TFileMailItem>(FStore, FStore->Items()[aIndex - 1]);
    }

    std::unique_ptr<TMailItem> Add() override
    {
        TFileMailStore::TStoredItem item;
        item.Kind = ContactKind;
        return std::make_unique<TFileMailItem>(FStore, item);
    }

private:
    std::shared_ptr<TFileMailStore> FStore;
};

class TFileMailFolder : public TMailFolder
{
public:
    explicit TFileMailFolder(std::shared_ptr<TFileMailStore> aStore) : FStore(std::move(aStore)) {}

    std::unique_ptr<TMailItems> Items() override
    {
        FStore->Reload();
        return std::make_unique<TFileMailItems>(FStore);
    }

private:
    std::shared_ptr<TFileMailStore> FStore;
};

class TFileMailNameSpace : public TMailNameSpace
{
public:
    explicit TFileMailNameSpace(std::shared_ptr<TFileMailStore> aStore) : FStore(std::move(aStore))
    {
    }

    std::unique_ptr<TMailFolder> GetDefaultFolder(int aFolderType) override
    {
        if (aFolderType != olFolderContacts)
            throw EMailClientError(QString("There is no folder of type %1").arg(aFolderType));
        return std::make_unique<TFileMailFolder>(FStore);
    }

private:
    std::shared_ptr<TFileMailStore> FStore;
};
} // namespace

TFileMailApplication::TFileMailApplication(const QString& aFolder)
    : FStore(std::make_shared<TFileMailStore>(aFolder))
{
    FStore->Reload();
}

TFileMailApplication::~TFileMailApplication() = default;

std::unique_ptr<TMailNameSpace> TFileMailApplication::GetNameSpace(const QString& aType)
{
    if (aType != "MAPI")
        throw EMailClientError(QString("Unknown namespace \"%1\"").arg(aType));
    return std::make_unique<TFileMailNameSpace>(FStore);
}

TMailApplicationFactory TFileMailApplication::Factory(const QString& aFolder)
{
    return [aFolder](const QString& aProgID) -> std::unique_ptr<TMailApplication>
    {
        if (aProgID != MailApplicationProgID)
            throw EMailClientError(QString("Invalid class string \"%1\"").arg(aProgID));
        return std::make_unique<TFileMailApplication>(aFolder);
    };
}

QDateTime TFileMailApplication::NoDate()
{
    return QDateTime(QDate(4501, 1, 1), QTime(0, 0));
}
