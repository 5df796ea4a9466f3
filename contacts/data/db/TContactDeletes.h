#pragma once

#include "uZubUtil.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TABSDatabase;
class TDataset;

// Deletes that keep the contacts database consistent where the engine
// enforces no references: a person goes with everything that belongs to the
// person; deleted cities, companies and states are cleared from the rows that
// name them; DeleteTables empties the person and reference tables.
//
// Each batch runs in one transaction, so a failure leaves every row as it was
// and raises EDatabaseError. The datasets passed in have their control
// notifications suspended during the batch and resumed in every case, in
// reverse order (the first one listed is resumed last).
class TContactDeletes
{
public:
    using TDatasets = std::vector<TDataset*>;

    explicit TContactDeletes(TABSDatabase& aDatabase);

    // The ids of an id list text "(3,5)" (as IntArrayToSQLList makes it;
    // blanks around the ids allowed). An empty text means no ids; anything else
    // raises EConvertError.
    static TIntArray ParseIDList(const QString& aIDs);

    // Nothing for -1. Deletes the person and the person's notes, addresses,
    // net items, numbers and tag links.
    void DeleteContact(int aContactID, const TDatasets& aSuspend = {});
    // The cities themselves are already deleted; clears them from addresses
    // and numbers.
    void DeleteCities(const QString& aIDs, const TDatasets& aSuspend = {});
    // Clears the companies from the people.
    void DeleteCompanies(const QString& aIDs, const TDatasets& aSuspend = {});
    // Clears the states from the cities; addresses keep theirs.
    void DeleteStates(const QString& aIDs, const TDatasets& aSuspend = {});

    // The tables DeleteTables empties, in its order. Countries, the type
    // tables, the tag pictures and the search cache keep their rows.
    static QStringList EmptiedTables();
    // aCloseDatasets closes the module's datasets on those tables; the tables
    // are emptied in one transaction; aReopenDatasets runs in every case, also
    // after a failure, so the datasets show what is stored.
    void DeleteTables(const std::function<void()>& aCloseDatasets,
                      const std::function<void()>& aReopenDatasets);

private:
    // Sets aColumn of aTable to empty in the rows whose aColumn is one of aIDs.
    void ClearReferences(const TIntArray& aIDs, const QStringList& aTables, const QString& aColumn,
                         const TDatasets& aSuspend);

    TABSDatabase& FDatabase;
};
