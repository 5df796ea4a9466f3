#pragma once

#include <QSet>
#include <QString>

class TABSDatabase;

// The links between contacts and tags (contact_categories_combo): a
// contact's tags are added, removed or cleared, and the contacts carrying a
// tag are read for the tag filter. Each call raises the engine's error and
// leaves the links as they were.
class TContactTags
{
public:
    explicit TContactTags(TABSDatabase& aDatabase);

    // A link the contact already has is not added twice.
    void AddTag(int aContactID, int aTagID);
    void RemoveTag(int aContactID, int aTagID);
    void ClearTags(int aContactID);
    // The ids of the contacts that carry aTagID.
    QSet<int> ContactsWithTag(int aTagID);

private:
    void Exec(const QString& aSql, int aContactID, int aTagID);

    TABSDatabase& FDatabase;
};
