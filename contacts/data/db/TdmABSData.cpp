/*
 * Wires the tables and queries of the contacts database to one connection, and opens, closes,
 * repairs and empties them for the windows. The constructor sets the datasets up and checks the
 * files; after it, OpenDatabase makes the connection, OpenTables opens the tables and InitData
 * loads ids, pictures and defaults. Backups and repair, deletes, lookups and the search cache are
 * left to helper objects, and the engine's maintenance events are passed on to FMaintenance.
 * Failures mostly end as a message through FFeedback and a false result. The search cache builds
 * in the background on its own connection, so CloseDatabase waits for it before the file is let
 * go.
 */
#include "TdmABSData.h"

#include "TContactDeletes.h"
#include "TContactsFieldHandlers.h"
#include "TContactsLookups.h"
#include "TContactsMaintenance.h"
#include "TControlsSuspension.h"
#include "TDatabaseFeedback.h"
#include "TDatabaseLocations.h"
#include "TSearchCache.h"
#include "TTypePictures.h"
#include "TWorkerCall.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

namespace
{
// Quoted where a blank, comma or quote would split it, as a comma text does.
QString CommaText(const QStringList& aItems)
{
    // Quotes inside an item are doubled and the item is wrapped in quotes: the items a b and c
    // become "a b",c, so the commas between items stay distinct from those inside a message.
    QStringList quoted;
    for (const QString& item : aItems)
    {
        if (item.contains(' ') || item.contains(',') || item.contains('"'))
            quoted << '"' + QString(item).replace('"', QStringLiteral("\"\"")) + '"';
        else
            quoted << item;
    }
    return quoted.join(',');
}

// Without options: no folder, no names, no defaults.
class TNoLocations : public TDatabaseLocations
{
public:
    QString DataDir() const override { return {}; }
    QString DatabaseName() const override { return {}; }
    QString EmptyDBFullName() const override { return {}; }
    QString DefaultDBFullName() const override { return {}; }
    QString BackupPath() const override { return {}; }
    // The handler is dropped, so without options no defaults arrive after InitData.
    void SetOnDefaultsChanged(TDefaultsEvent) override {}
    void RefreshDefaults() override {}
};

// Without windows: failures and progress go nowhere.
class TSilentFeedback : public TDatabaseFeedback
{
public:
    void Begin(const QString&, TDBOperation, bool) override {}
    bool Showing() const override { return false; }
    void SetLimits(int, int) override {}
    void StepTo(int) override {}
    void Finish(const QString&) override {}
    // Never cancelled, so an operation without windows is not stopped from here.
    bool Cancelled() const override { return false; }
    void End() override {}
    void KeepResponsive() override {}
    void ShowError(const QString&, const QString&, const QString&) override {}
    // Nothing ends the program here: after a failed file check the module simply goes on being
    // constructed.
    void Terminate() override {}
};
} // namespace

TdmABSData::TdmABSData(std::unique_ptr<TDatabaseLocations> aLocations,
                       std::unique_ptr<TDatabaseFeedback> aFeedback, QObject* aParent)
    : QObject(aParent),
      FLocations(aLocations ? std::move(aLocations) : std::make_unique<TNoLocations>()),
      FFeedback(aFeedback ? std::move(aFeedback) : std::make_unique<TSilentFeedback>()),
      FSearchCache(std::make_unique<TSearchCache>(dbZubAbsolute)),
      FDeletes(std::make_unique<TContactDeletes>(dbZubAbsolute)),
      FMaintenance(std::make_unique<TContactsMaintenance>(dbZubAbsolute, *FLocations, *FFeedback,
                                                          *FFeedback)),
      FLookups(std::make_unique<TContactsLookups>(*this)),
      FHandlers(std::make_unique<TContactsFieldHandlers>(*this, *FFeedback))
{
    // The tables get their connection and names first, then the handlers add their fields and
    // events; the file check comes last, when everything it may report through exists.
    SetUpDatasets();
    FHandlers->AddDerivedFields();
    HookEvents();
    DataModuleCreate();
}

TdmABSData::~TdmABSData()
{
    // Runs while the members are still alive, since it calls into FLocations and FMaintenance.
    DataModuleDestroy();
}

void TdmABSData::DataModuleCreate()
{
    if (!CheckDatabaseFiles())
        FFeedback->Terminate();
    // Set directly and not through SetDataChanged, so that construction raises no event.
    FDataChanged = false;
    FOnSearchDataChanged = nullptr;
}

void TdmABSData::DataModuleDestroy()
{
    // The handler set in InitData captures this object, so it is taken away before the object
    // goes.
    FLocations->SetOnDefaultsChanged({});
    FOnSearchDataChanged = nullptr;
    FMaintenance->CloseProgressWindow();
}

// ---- set-up ------------------------------------------------------------

void TdmABSData::SetUpDatasets()
{
    // With creation off, a missing file is meant to fail the open, which sends OpenDatabase to a
    // restore.
    dbZubAbsolute.SetCreateIfMissing(false);

    // Four tables appear twice: once as the whole table and once as a ByContact dataset that
    // follows the current contact. A new table belongs here and in Tables(), which the opening and
    // closing walk through.
    const std::pair<TABSTable*, const char*> tables[] = {
        {&tblContacts, "contacts"},
        {&tblCompanies, "companies"},
        {&tblCountries, "countries"},
        {&tblStates, "states_areas"},
        {&tblCities, "cities"},
        {&tblNotes, "contact_notes"},
        {&tblContactCategories, "contact_categories"},
        {&tblContacCatCombo, "contact_categories_combo"},
        {&tblCategoryPictures, "contact_category_pictures"},
        {&tblAddresses, "addresses"},
        {&tblNetstuff, "netstuff"},
        {&tblPhoneNumbers, "phone_numbers"},
        {&tblItemTypes, "item_types"},
        {&tblPhoneTypes, "phone_types"},
        {&tblNetstuffTypes, "netstuff_types"},
        {&tblNumbersByContact, "phone_numbers"},
        {&tblNetstuffByContact, "netstuff"},
        {&tblAddressesByContact, "addresses"},
        {&tblNotesByContact, "contact_notes"},
    };
    for (const auto& [table, name] : tables)
    {
        table->SetDatabase(&dbZubAbsolute);
        table->SetTableName(QString::fromLatin1(name));
    }
    // The note title and the tag description hold fewer characters than their
    // columns.
    for (TABSTable* notes : {&tblNotes, &tblNotesByContact})
        notes->AddField(QStringLiteral("name"), 10);
    tblContactCategories.AddField(QStringLiteral("desc"), 30);
    // The tables of every person and number are read row by row as they are
    // shown: opening the database then costs the same for ten people as for
    // a hundred thousand.
    for (TABSTable* table : {&tblContacts, &tblPhoneNumbers, &tblAddresses, &tblNotes, &tblNetstuff,
                             &tblContacCatCombo})
        table->SetRowsOnDemand(true);
    tblContacts.SetIndexName(QStringLiteral("IDX_CONTACTS_NAME_LASTNAME"));
    tblPhoneNumbers.SetIndexFieldNames(QStringLiteral("contact_id"));
    const std::pair<TABSTable*, const char*> byContact[] = {
        {&tblNumbersByContact, "IDX_PHONE_NUMBERS_CONTACT"},
        {&tblNetstuffByContact, "IDX_NETSTUFF_CONTACT"},
        {&tblAddressesByContact, "IDX_ADDRESSES_CONTACT"},
        {&tblNotesByContact, "IDX_CONTACT_NOTES_CONTACT"},
    };
    // Ties the four detail datasets to the id of the contact tblContacts stands on, each over an
    // index of its own table.
    for (const auto& [table, index] : byContact)
    {
        table->SetIndexName(QString::fromLatin1(index));
        table->SetMasterSource(&tblContacts, QStringLiteral("id"));
    }

    // Queries() leaves out qrySearch, which is given the search cache in place of the connection;
    // code that has to reach it as well, such as CloseTables, names it separately.
    for (TABSQuery* query : Queries())
        query->SetDatabase(&dbZubAbsolute);
    qrySearch.SetSearchCache(FSearchCache.get());
    // The shared head of two tag queries. The outer join keeps tags that no contact has, and count
    // skips the nulls it yields for them: such a tag comes out with a null join_category_id and a
    // cnt of 0.
    const QStringList tagLines{
        QStringLiteral("SELECT ccc.category_id as join_category_id, cc.name, cc.id as category_id, "
                       "count(ccc.category_id) as cnt  "),
        QStringLiteral("FROM contact_categories cc  "),
        QStringLiteral("LEFT OUTER JOIN contact_categories_combo ccc"),
        QStringLiteral("ON ccc.category_id = cc.id")};
    qryTags.SetSQL(tagLines +
                   QStringList{QStringLiteral("GROUP BY ccc.category_id, cc.name, cc.id")});
    // An inner join, so only tags the contact has come out, one row for each link. ContactID has
    // to be set before the query is opened.
    qryTagsByContact.SetSQL(
        QStringList{QStringLiteral("SELECT cc.id, cc.name, cc.desc, cc.picture_id, ccc.contact_id"),
                    QStringLiteral("FROM contact_categories cc"),
                    QStringLiteral("JOIN contact_categories_combo ccc"),
                    QStringLiteral("ON cc.id = ccc.category_id"),
                    QStringLiteral("WHERE ccc.contact_id = :ContactID")});
    // The contact's tags are left out after the grouping, so cnt still counts the links of all
    // contacts. With tags 1, 2 and 3 and a contact that has 2, the rows are tags 1 and 3.
    qryRemainingTags.SetSQL(
        tagLines +
        // By id: two tags of the same name are still two tags.
        QStringList{QStringLiteral("GROUP BY ccc.category_id, cc.name, cc.id"),
                    QStringLiteral("HAVING cc.id not in "),
                    QStringLiteral("(SELECT ccc.category_id FROM contact_categories_combo ccc "
                                   "WHERE ccc.contact_id = :ContactID);")});

    // The order matters: the items below take picture 0 for male and 1 for female, as
    // GenderPictures returns them.
    cxILSex = TTypePictures::GenderPictures();
    cxEditImgComboSex.Images = &cxILSex;
    cxEditImgComboSex.Items = {{0, QStringLiteral("male"), QStringLiteral("Male")},
                               {1, QStringLiteral("female"), QStringLiteral("Female")}};
    // Only the picture lists are attached here; the items of these four follow in
    // LoadBlobsToImageLists, once the tables can be read.
    cxEditImgComboItemTypes.Images = &cxILItemTypes;
    cxEditImgComboPhoneTypes.Images = &cxILPhoneTypes;
    cxEditImgComboNetstufTypes.Images = &cxILNetstuffTypes;
    cxEditImgComboCatPictures.Images = &cxILCategoryPictures;
}

// The event handlers hold a reference to the object in FMaintenance, so that object must not be
// replaced or freed while the connection can still raise events.
void TdmABSData::HookEvents()
{
    TContactsMaintenance& maintenance = *FMaintenance;
    dbZubAbsolute.OnNeedRepair = [&maintenance](bool& aDoRepair)
    { maintenance.NeedRepair(aDoRepair); };
    dbZubAbsolute.OnBeforeRepair = [&maintenance] { maintenance.BeforeRepair(); };
    dbZubAbsolute.OnRepairProgress = [&maintenance](int aPercent, bool& aContinue)
    { maintenance.RepairProgress(aPercent, aContinue); };
    dbZubAbsolute.OnAfterRepair = [&maintenance] { maintenance.AfterRepair(); };
    dbZubAbsolute.OnBeforeCompact = [&maintenance] { maintenance.BeforeCompact(); };
    dbZubAbsolute.OnCompactProgress = [&maintenance](int aPercent, bool& aContinue)
    { maintenance.CompactProgress(aPercent, aContinue); };
    dbZubAbsolute.OnAfterCompact = [&maintenance] { maintenance.AfterCompact(); };
    FHandlers->Hook();
}

// The order is relied on: tblContacts comes first and the four ByContact details last, so
// OpenTablesInternal opens the master before its details and CloseTables, walking backwards,
// closes the details first. The cast lets const methods hand out datasets that callers may open
// and change.
std::vector<TABSTable*> TdmABSData::Tables() const
{
    auto* self = const_cast<TdmABSData*>(this);
    return {&self->tblContacts,
            &self->tblCompanies,
            &self->tblCountries,
            &self->tblStates,
            &self->tblCities,
            &self->tblNotes,
            &self->tblContactCategories,
            &self->tblContacCatCombo,
            &self->tblCategoryPictures,
            &self->tblAddresses,
            &self->tblNetstuff,
            &self->tblPhoneNumbers,
            &self->tblItemTypes,
            &self->tblPhoneTypes,
            &self->tblNetstuffTypes,
            &self->tblNumbersByContact,
            &self->tblNetstuffByContact,
            &self->tblAddressesByContact,
            &self->tblNotesByContact};
}

std::vector<TABSQuery*> TdmABSData::Queries() const
{
    auto* self = const_cast<TdmABSData*>(this);
    return {&self->qryCreateSearch,  &self->qryTags,    &self->qryTagsByContact,
            &self->qryRemainingTags, &self->qryMisc,    &self->qryAddDeleteContactTags,
            &self->qryContacts,      &self->qryNumbers, &self->qryCompanies};
}

// What a view of one contact needs open: the four details of the current contact and the three tag
// queries. The opening and closing of the contact view both walk this list, so a dataset added
// here takes part in both.
std::vector<TDataset*> TdmABSData::ContactViewDatasets() const
{
    auto* self = const_cast<TdmABSData*>(this);
    return {&self->tblNumbersByContact,
            &self->tblNetstuffByContact,
            &self->tblAddressesByContact,
            &self->tblNotesByContact,
            &self->qryTags,
            &self->qryTagsByContact,
            &self->qryRemainingTags};
}

// ---- files and names ---------------------------------------------------

QString TdmABSData::DataDir() const
{
    return FLocations->DataDir();
}

QString TdmABSData::DatabaseName() const
{
    return FLocations->DatabaseName();
}

QString TdmABSData::DatabaseFileName() const
{
    return FLocations->DatabaseFileName();
}

QString TdmABSData::DatabaseText() const
{
    return FLocations->DatabaseText();
}

void TdmABSData::ShowError(const QString& aHeadline, const QString& aText) const
{
    FFeedback->ShowError(QStringLiteral("Error"), aHeadline, aText);
}

// Gathers the problems instead of stopping at the first, so that one message names them together:
// a missing data folder is listed along with the database file that cannot be in it. The empty
// template is checked too, as a restore to the empty state needs it. Any problem also asks the
// program to end.
bool TdmABSData::CheckDatabaseFiles()
{
    QStringList errors;
    const QString dataDir = DataDir();
    const QString databaseName = DatabaseName();
    if (!QFileInfo(dataDir).isDir())
        errors << QStringLiteral("Data Directory does not exist ") + dataDir;
    if (databaseName.isEmpty())
        errors << QStringLiteral("Database name is unknown ") + databaseName;
    if (!QFileInfo(dataDir + databaseName).isFile())
        errors << QStringLiteral("Database file is missing ") + dataDir + databaseName;
    const QString emptyName = FLocations->EmptyDBFullName();
    if (!QFileInfo(emptyName).isFile())
        errors << QStringLiteral("Empty Database file is missing ") + emptyName;
    if (errors.isEmpty())
        return true;
    ShowError(QStringLiteral("Database file/directory missing"), CommaText(errors));
    FFeedback->Terminate();
    return false;
}

// ---- opening and closing -----------------------------------------------

bool TdmABSData::TryOpenConnection()
{
    // The error is swallowed on purpose: callers judge by the connection's state, and they have
    // shown a message already.
    try
    {
        dbZubAbsolute.Open();
    }
    catch (const std::exception&)
    {
    }
    return dbZubAbsolute.Connected();
}

// Makes the connection and, when that fails, tries to rescue the file. An existing file is
// repaired first, and only a repair that raises an error leads to a restore; a missing file goes
// straight to the restore. The result is the state of the connection, whichever way was taken.
bool TdmABSData::OpenDatabase()
{
    if (dbZubAbsolute.Connected())
        return true;
    // The options may name another file than at the last open, so the connection is pointed at it
    // anew each time.
    FMaintenance->AssignDatabaseFile();
    try
    {
        dbZubAbsolute.Open();
        return true;
    }
    catch (const std::exception&)
    {
    }
    // Shown before the rescue starts, so the user knows why a repair or restore window follows.
    ShowError(QStringLiteral("Opening Database"),
              QStringLiteral("Cannot open database") + DatabaseText());
    bool outcome = false;
    if (QFileInfo::exists(DatabaseFileName()))
    {
        try
        {
            outcome = RepairDatabase();
            // A repair that could not mend everything is not opened.
            if (!outcome)
                return false;
        }
        catch (const std::exception&)
        {
            // The restore has to succeed before the open is tried; otherwise the file that just
            // failed would be opened again.
            outcome = RestoreDatabase(false) && TryOpenConnection();
        }
    }
    else
    {
        outcome = RestoreDatabase(false) && TryOpenConnection();
    }
    // Reached unconnected after a repair, which may leave the connection closed; the restore
    // branches have already tried to open.
    if (outcome && !dbZubAbsolute.Connected())
        TryOpenConnection();
    return dbZubAbsolute.Connected();
}

// True when the connection is down at the end, also when it was down before. The wait for the
// search build turns the event loop, so other code of the program can run inside this call, and
// the connection is therefore looked at again after it.
bool TdmABSData::CloseDatabase()
{
    if (!dbZubAbsolute.Connected())
        return true;
    // The search cache's build in the background has a connection of its own
    // to the file: it ends before the file is left to maintenance.
    WaitForSearchBuild();
    if (!dbZubAbsolute.Connected())
        return true; // closed by what ran meanwhile
    try
    {
        // Comes before Close, while the connection is still there for it. An error here does not
        // keep the file from being closed.
        FSearchCache->FinishRebuild();
    }
    catch (const std::exception&)
    {
        // The rows in memory stay; the next open builds the table again.
    }
    try
    {
        dbZubAbsolute.Close();
    }
    catch (const std::exception&)
    {
        ShowError(QStringLiteral("Closing Database"),
                  QStringLiteral("Cannot close database") + DatabaseText());
    }
    // The state decides and not the absence of an error: a Close that raised yet disconnected
    // still counts as closed.
    return !dbZubAbsolute.Connected();
}

// Ends a running cache build ahead of aOperation, in two stages: a quiet wait of about 100 ms,
// then a progress window until the build is over. Nothing happens when no build runs.
void TdmABSData::StopSearchBuild(TDBOperation aOperation)
{
    if (!FSearchCache->Building())
        return;
    // The reopen after aOperation builds the cache anew in any case.
    FSearchCache->StopRebuild();
    QElapsedTimer waited;
    waited.start();
    // Most of the point of this short wait is to spare a flash: a build that stops within 100 ms
    // ends the method without a window having shown.
    TWorkerCall::TurnLoopUntil([&]
                               { return !FSearchCache->Building() || waited.elapsed() >= 100; });
    if (!FSearchCache->Building())
        return;
    // Held back by a lock of another program: the user sees the command at
    // work meanwhile.
    FFeedback->Begin(QStringLiteral("Finishing the search index..."), aOperation, false);
    // No time limit from here on, and the window has no Cancel: the operation must not start while
    // the build still has the file.
    WaitForSearchBuild();
    FFeedback->End();
}

// Turns the event loop instead of blocking, so windows paint and handlers may run before it
// returns. It waits only on the application's thread; on another thread TurnLoopUntil returns at
// once.
void TdmABSData::WaitForSearchBuild()
{
    // The build ends on a thread of its own and tells nobody.
    TWorkerCall::TurnLoopUntil([this] { return !FSearchCache->Building(); });
}

// Tries every table even after one failed, so that as many as possible are usable, and returns
// false if any stayed closed. Tables already open are left as they are, with their current rows.
bool TdmABSData::OpenTablesInternal(bool aGiveWay)
{
    bool allOpen = true;
    for (TABSTable* table : Tables())
    {
        if (!table->Active())
        {
            try
            {
                table->Open();
            }
            catch (const std::exception&)
            {
            }
            // Lets the window repaint between two tables. User input is held back, so no command
            // starts from it while only some of the tables are open.
            if (aGiveWay)
                TWorkerCall::GiveWay();
        }
        allOpen = allOpen && table->Active();
    }
    return allOpen;
}

// A table that fails to open just gives false, since OpenTablesInternal catches that error. Only
// an error that escapes it leads to the restore below and to a second try on the restored file.
bool TdmABSData::OpenTables(bool aGiveWay)
{
    try
    {
        return OpenTablesInternal(aGiveWay);
    }
    catch (const std::exception&)
    {
    }
    // A restore does nothing while the connection is open, so it is closed first.
    CloseDatabase();
    if (!RestoreDatabase(false))
        return false;
    try
    {
        return OpenDatabase() && OpenTablesInternal();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Gathers tables, queries and the search query and closes them from the back: qrySearch first,
// then the queries, then the ByContact details and at last tblContacts. An error from a Close is
// passed on, and the datasets still ahead then stay open.
bool TdmABSData::CloseTables()
{
    bool allClosed = true;
    std::vector<TDataset*> datasets;
    for (TABSTable* table : Tables())
        datasets.push_back(table);
    for (TABSQuery* query : Queries())
        datasets.push_back(query);
    datasets.push_back(&qrySearch);
    // Details first, so that none follows a master that is closing.
    for (auto it = datasets.rbegin(); it != datasets.rend(); ++it)
    {
        if ((*it)->Active())
            (*it)->Close();
        allClosed = allClosed && !(*it)->Active();
    }
    return allClosed;
}

// Goes through the whole list even when a dataset stays closed, and returns true only when every
// one is active. An error raised by a dataset ends the walk and reaches the caller.
bool TdmABSData::OpenContactViewTables()
{
    bool allActive = true;
    for (TDataset* dataset : ContactViewDatasets())
    {
        dataset->SetActive(true);
        allActive = allActive && dataset->Active();
    }
    return allActive;
}

bool TdmABSData::CloseContactViewTables()
{
    bool noneActive = true;
    for (TDataset* dataset : ContactViewDatasets())
    {
        dataset->SetActive(false);
        noneActive = noneActive && !dataset->Active();
    }
    return noneActive;
}

// Closing before opening makes the datasets run again with the present contact and parameters;
// setting Active on an open one would not bring that about.
void TdmABSData::RefreshContactViewTables()
{
    CloseContactViewTables();
    OpenContactViewTables();
}

void TdmABSData::RefreshTags()
{
    // Keeps attached controls from following the close and the reopen one by one; they are told
    // when the scope ends, also after an error in Open.
    TControlsSuspension suspended(qryTags);
    if (qryTags.Active())
        qryTags.Close();
    // The query is opened even if it was closed before, and its counts are worked out afresh.
    qryTags.Open();
}

bool TdmABSData::OpenContacts()
{
    if (!tblContacts.Active())
        tblContacts.Open();
    return tblContacts.Active();
}

// Covers the tables, qrySearch and qryTags, the same set as EnableAllControls. The two belong in
// pairs, so a caller has to reach the second also when its work in between fails.
void TdmABSData::DisableAllControls()
{
    for (TABSTable* table : Tables())
        table->DisableControls();
    qrySearch.DisableControls();
    qryTags.DisableControls();
}

void TdmABSData::EnableAllControls()
{
    for (TABSTable* table : Tables())
        table->EnableControls();
    qrySearch.EnableControls();
    qryTags.EnableControls();
}

// The file is looked at first, so the table is asked only when there is a file behind it.
bool TdmABSData::DatabaseIsEmpty() const
{
    return !QFileInfo::exists(DatabaseFileName()) || tblContacts.IsEmpty();
}

// The event is raised only on the step from false to true. Starting at false, the values true,
// true, false, true raise it twice; a change made while the flag is already set has to raise it
// itself, as DeleteContact does.
void TdmABSData::SetDataChanged(bool aValue)
{
    if (aValue == FDataChanged)
        return;
    FDataChanged = aValue;
    if (FDataChanged && FOnSearchDataChanged)
        FOnSearchDataChanged(this);
}

// ---- initial data and pictures ------------------------------------------

void TdmABSData::InitData()
{
    // A failure of the ids or of any picture counts as a database that cannot be used: it is shown
    // and the program is asked to end. That is only a request, so the lines after it still run.
    try
    {
        GetIDs();
        LoadBlobsToImageLists();
    }
    catch (const std::exception&)
    {
        ShowError(QStringLiteral("Cannot Load Database"),
                  QStringLiteral("Cannot Load Initial Database Data") + DatabaseText());
        FFeedback->Terminate();
    }
    // The handler is set before RefreshDefaults, whose call then brings the first defaults; in the
    // other order they would stay unset until the next change of the options.
    FLocations->SetOnDefaultsChanged(
        [this](QObject* aSender, const QString& aShortCode, const QString& aCountryCode,
               const QString& aCityCode)
        { RefreshOptionsHandler(aSender, aShortCode, aCountryCode, aCityCode); });
    FLocations->RefreshDefaults();
}

// Load opens a table that is still closed. A picture that is no PNG image raises out of here, and
// InitData turns that into its message.
void TdmABSData::LoadBlobsToImageLists()
{
    TTypePictures::Load(tblItemTypes, cxILItemTypes, cxEditImgComboItemTypes);
    TTypePictures::Load(tblPhoneTypes, cxILPhoneTypes, cxEditImgComboPhoneTypes);
    TTypePictures::Load(tblNetstuffTypes, cxILNetstuffTypes, cxEditImgComboNetstufTypes);
    TTypePictures::Load(tblCategoryPictures, cxILCategoryPictures, cxEditImgComboCatPictures);
}

// Gives the picture for a stored type id, or -1 when no item has that value. With ids 4, 7 and 9
// loaded in this order, 7 gives 1 and 8 gives -1.
int TdmABSData::GetImageIndexByValue(int aValue, const TImageCombo& aImgCombo)
{
    const TImageCombo::TItem* item = FindItemWithValue(aImgCombo, aValue);
    return item ? item->ImageIndex : -1;
}

const TImageCombo::TItem* TdmABSData::FindItemWithValue(const TImageCombo& aICb, int aValue)
{
    return aICb.FindItemWithValue(aValue);
}

void TdmABSData::GetIDs()
{
    FLookups->GetIDs();
}

void TdmABSData::RefreshOptionsHandler(QObject* /*Sender*/, const QString& aCountryShortCode,
                                       const QString& aCountryPhoneCode,
                                       const QString& aCityPhoneCode)
{
    SetDefaultCountryCity(aCountryShortCode, aCountryPhoneCode, aCityPhoneCode);
}

QString TdmABSData::DBDefaultPath() const
{
    return FLocations->DefaultDBFullName();
}

// Starts a new build of the search rows and opens the search query without waiting for the build
// to end.
void TdmABSData::OpenSearchTable()
{
    if (qryCreateSearch.Active())
        qryCreateSearch.Close();
    // The rows are built in the background: the program need not wait for
    // them, and a search waits only until they are in memory.
    FSearchCache->StartRebuild();
    if (qrySearch.Active())
        qrySearch.Close();
    // Clears the conditions of an earlier search before the open, so the query starts with all
    // rows.
    qrySearch.ShowAllRows();
    qrySearch.Open();
}

void TdmABSData::CloseSearchTable()
{
    qrySearch.Close();
    qryCreateSearch.Close();
}

void TdmABSData::RecreateSearchTable()
{
    CloseSearchTable();
    OpenSearchTable();
}

// Removes the person from the database, then brings the search in line without building the cache
// again: the person's rows leave the cache, an open search query is refreshed and the listener is
// told once.
void TdmABSData::DeleteContact(int aContactID)
{
    // Tables that are open twice are passed in both forms, such as tblNotes and tblNotesByContact,
    // along with the tag queries, whose rows and counts depend on the person's tags.
    FDeletes->DeleteContact(aContactID,
                            {&tblContacts, &tblNotes, &tblAddresses, &tblNetstuff, &tblPhoneNumbers,
                             &tblContacCatCombo, &tblNumbersByContact, &tblNetstuffByContact,
                             &tblAddressesByContact, &tblNotesByContact, &qryTagsByContact,
                             &qryRemainingTags, &qryTags});
    // With -1 for the id there is no person to take out of the cache, and the data does not count
    // as changed.
    if (aContactID == -1)
        return;
    // A delete is a change of the data the search shows: the person's rows
    // leave the cache at once, and a search in progress ends, as after an
    // edit (also when the cache was marked stale before).
    FSearchCache->DropContact(aContactID);
    // Has to follow DropContact, so that the refreshed query no longer finds the person's rows in
    // the cache.
    if (qrySearch.Active())
        qrySearch.Refresh();
    // With the flag already set, SetDataChanged below returns early, so the event is raised here;
    // with the flag clear, SetDataChanged raises it. Either way it comes once per delete.
    if (FDataChanged && FOnSearchDataChanged)
        FOnSearchDataChanged(this);
    SetDataChanged(true);
}

// IDs is passed on as text. This method and the two after it hand over the datasets of other
// tables tied to the deleted rows, not the table the rows are deleted from, and they do not touch
// the search cache or the changed flag.
void TdmABSData::DeleteCities(const QString& IDs)
{
    FDeletes->DeleteCities(
        IDs, {&tblPhoneNumbers, &tblAddresses, &tblNumbersByContact, &tblAddressesByContact});
}

void TdmABSData::DeleteCompanies(const QString& IDs)
{
    FDeletes->DeleteCompanies(IDs, {&tblContacts});
}

void TdmABSData::DeleteStates(const QString& IDs)
{
    FDeletes->DeleteStates(IDs, {&tblCities});
}

void TdmABSData::DeleteTables()
{
    // In the order of the emptied tables; the current person's datasets first.
    const std::vector<TDataset*> datasets = {&tblAddressesByContact,
                                             &tblAddresses,
                                             &tblCities,
                                             &tblCompanies,
                                             &tblContactCategories,
                                             &tblContacCatCombo,
                                             &tblNotesByContact,
                                             &tblNotes,
                                             &tblContacts,
                                             &tblNetstuffByContact,
                                             &tblNetstuff,
                                             &tblNumbersByContact,
                                             &tblPhoneNumbers,
                                             &tblStates};
    // These four are closed with the others but not opened again below; OpenContactViewTables
    // opens them when a contact is next shown.
    const std::vector<TDataset*> currentPerson = {&tblAddressesByContact, &tblNotesByContact,
                                                  &tblNetstuffByContact, &tblNumbersByContact};
    // Passes two steps to FDeletes: one closes the datasets on the tables to be emptied, the other
    // opens them again. The lookup tables with the types and pictures, and the countries, are not
    // in the list and stay open.
    FDeletes->DeleteTables(
        [&]
        {
            for (TDataset* dataset : datasets)
                dataset->Close();
        },
        [&]
        {
            for (TDataset* dataset : datasets)
            {
                if (std::find(currentPerson.begin(), currentPerson.end(), dataset) ==
                    currentPerson.end())
                    dataset->Open();
            }
            // The two queries that depend on a contact stay closed, as no contact is left to fill
            // their parameter. qryTags is opened again so that it shows the emptied tables and not
            // its old counts.
            qryRemainingTags.Close();
            qryTagsByContact.Close();
            qryTags.Close();
            qryTags.Open();
        });
}
