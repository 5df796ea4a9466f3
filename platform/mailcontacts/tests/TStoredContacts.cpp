/*
 * Turns property maps into vCards in a folder and back. Each call opens and refreshes a
 * TVCardFolder of its own, so the folder path is the one state kept and each reading shows the
 * files as they are at that moment.
 */
#include "TStoredContacts.h"

#include "TVCardFolder.h"
#include "uContactCardMapping.h"
#include "uMailAutomation.h"

TStoredContacts::TStoredContacts(const QString& aFolder) : FFolder(aFolder) {}

void TStoredContacts::Store(const QVariantMap& aProperties, const QString& aKind) const
{
    TVCard card;
    // These two bypass the common mapping and are written separately below, the birthday as raw
    // text, so that a test can store even a date that cannot be read.
    QVariantMap texts = aProperties;
    texts.remove("Birthday");
    texts.remove("Name");
    WriteContactProperties(card, texts);
    if (aProperties.contains("Birthday"))
    {
        TVCardProperty birthday;
        birthday.Name = "BDAY";
        birthday.SetText(aProperties.value("Birthday").toString());
        card.Properties << birthday;
    }
    if (aKind != "Contact")
    {
        TVCardProperty kind;
        kind.Name = "KIND";
        kind.SetText("group");
        card.Properties << kind;
    }
    // Comes after WriteContactProperties because it replaces the text of the FN line written
    // there.
    if (aProperties.contains("Name"))
        card.Properties[card.IndexOf("FN")].SetText(aProperties.value("Name").toString());
    TVCardFolder folder(FFolder);
    folder.Refresh();
    folder.Put({QString(), card});
}

QList<QVariantMap> TStoredContacts::Contacts() const
{
    TVCardFolder folder(FFolder);
    folder.Refresh();
    QList<QVariantMap> contacts;
    for (const auto& stored : folder.Cards())
    {
        if (!IsContactCard(stored.Card))
            continue;
        QVariantMap properties;
        const QVariantMap texts = ReadContactTexts(stored.Card);
        // Empty texts are dropped, so a property that is missing and one that is empty look the
        // same to a test.
        for (const auto& [name, value] : texts.asKeyValueRange())
            if (!value.toString().isEmpty())
                properties.insert(name, value);
        if (stored.Card.IndexOf("BDAY") >= 0)
            properties.insert("Birthday", ReadContactBirthday(stored.Card).toString(Qt::ISODate));
        contacts << properties;
    }
    return contacts;
}

QVariantMap TStoredContacts::Find(const QString& aFirstName) const
{
    for (const QVariantMap& contact : Contacts())
        if (contact.value("FirstName").toString() == aFirstName)
            return contact;
    return QVariantMap();
}
