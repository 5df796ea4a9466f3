#pragma once

#include "TDataset.h"

class EDatabaseError;
class TDatabaseErrorSink;
class TField;
class TdmABSData;

// The computed columns of the module's datasets and the handlers that fill
// new rows, keep an address's city and state agreeing, mark the search cache
// stale after a change and report failed changes (each failure is shown, the
// change undone and the operation ended silently).
class TContactsFieldHandlers
{
public:
    TContactsFieldHandlers(TdmABSData& aData, TDatabaseErrorSink& aErrors);

    // Declares the calculated and lookup columns; before the datasets open.
    void AddDerivedFields();
    // Sets the handlers below on the module's datasets.
    void Hook();

    void tblContactsCalcFields(TDataset& DataSet);
    void tblNumbersByContactCalcFields(TDataset& DataSet);
    void tblCitiesCalcFields(TDataset& DataSet);
    void tblNotesByContactAfterInsert(TDataset& DataSet);
    void tblNetstuffByContactNewRecord(TDataset& DataSet);
    void tblAddressesByContactNewRecord(TDataset& DataSet);
    void tblNumbersByContactNewRecord(TDataset& DataSet);
    void tblAddressesByContact_CityIDChange(TField& Sender);
    void tblAddressesByContact_StateIDChange(TField& Sender);
    // Every after-post handler of the module: the search cache is stale.
    void MarkDataChanged(TDataset& DataSet);
    void GenericPostError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);
    void GenericEditError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);
    void GenericDeleteError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action);

private:
    void CancelWithError(TDataset& DataSet, TDataAction& Action, const QString& aHeadline,
                         const QString& aText);

    TdmABSData& FData;
    TDatabaseErrorSink& FErrors;
    bool FUpdatingState = false;
    bool FUpdatingCity = false;
};
