#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// A vCard folder as another program fills it and as a test looks into it,
// without going through the mail client's automation.
class TStoredContacts
{
public:
    explicit TStoredContacts(const QString& aFolder);

    // Stores one card with the given properties by their item names; a
    // "Birthday" is written as its text stands, "Name" as the formatted
    // name FN. Any kind but "Contact" is a group card.
    void Store(const QVariantMap& aProperties, const QString& aKind = "Contact") const;
    // The non-empty properties of every contact card, ordered by file-as
    // name; "Birthday" as ISO text when the card has one.
    QList<QVariantMap> Contacts() const;
    // The first of Contacts() with that first name; empty when there is none.
    QVariantMap Find(const QString& aFirstName) const;

private:
    QString FFolder;
};
