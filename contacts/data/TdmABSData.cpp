/*
 * Forms the data layer of a contacts program: it owns the database connection, the tables and
 * queries on it, and the work of backup, restore, repair and compaction. The constructor wires the
 * datasets without opening them; the database must be open before InitData reads ids and pictures.
 * The maintenance methods refuse to run while connected, so CloseDatabase comes first, and they
 * report through one shared progress window, FDBOperationForm. Posts to the tables that feed the
 * search raise a data-changed flag for the owner. Lookups by value answer -1 or an empty text when
 * they find nothing.
 */
#include "TdmABSData.h"

#include "TContactDeletes.h"
#include "TSearchCache.h"

#include "EDatabaseError.h"
#include "TContactsSchema.h"
#include "TDatabaseSnapshot.h"
#include "TJexFileCopy.h"
#include "TQorApplication.h"
#include "TdmZubOptions.h"
#include "TfrmDBOperationProgress.h"
#include "TfrmShowError.h"
#include "uPhoneText.h"
#include "uZubUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

TdmABSData* dmABSData = nullptr;

namespace
{
const char kBackupMask[] = "qor_*-*.abs";
// Block size of a file copy in KB. RunRestore counts its progress in the same unit, so the
// progress window gets block numbers from both.
constexpr int kCopyBlockKB = 1;
// Includes the backup just made: DeleteOldBackups leaves four others beside it.
constexpr int kBackupsKept = 5;
constexpr int kPictureSize = 16;

// Quoted where a blank, comma or quote would split it, as a comma text does.
QString CommaText(const QStringList& aItems)
{
    // Quotes inside an item are doubled before the item is wrapped, so that a reader can tell them
    // from the closing one: the text a "b" becomes "a ""b""", while a plain word goes in
    // unchanged.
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

// Long operations run on the thread that also serves the windows, so without this call the
// progress bar would not repaint and a click on Cancel would not arrive. Handlers of other events
// can run inside the call.
void PumpMessages()
{
    QCoreApplication::processEvents();
}

// Copies report every kilobyte, hundreds of thousands of times for a large
// file: the window is kept alive about once a frame, not for every block.
bool CopyPumpDue()
{
    // The timer is static, so one serves all copies. It is invalid before the first call, which
    // lets the first report through; later reports are dropped until 15 ms have passed since the
    // last accepted one.
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < 15)
        return false;
    last.start();
    return true;
}

// The picture fitted into 16 by 16 pixels, keeping its shape.
QImage FitPicture(const QImage& aPicture)
{
    QImage canvas(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (aPicture.isNull())
        return canvas;
    // A picture that already has the right size is drawn without a smoothing pass. Others keep
    // their proportions and leave a transparent border on the shorter side: 32 by 16 pixels become
    // 16 by 8 and are drawn at x 0, y 4.
    const QImage scaled =
        aPicture.size() == canvas.size()
            ? aPicture
            : aPicture.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((kPictureSize - scaled.width()) / 2, (kPictureSize - scaled.height()) / 2,
                      scaled);
    return canvas;
}

QImage GenderPicture(const QColor& aColor)
{
    QImage picture(kPictureSize, kPictureSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(aColor);
    painter.setPen(Qt::NoPen);
    // Two pixels stay free on each side: 2 + 12 + 2 is the 16 of kPictureSize, so a change of that
    // size needs new numbers here.
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return picture;
}

// Quotes keep a name that is also an SQL keyword usable as a name. A quote inside aName is not
// doubled, so callers pass literals of this file or names that CheckedTableName and
// CheckedColumnName returned.
QString QuotedName(const QString& aName)
{
    return '"' + aName + '"';
}

// Closes a query when the scope ends, also after a failed statement.
class TQueryCloser
{
public:
    explicit TQueryCloser(TABSQuery& aQuery) : FQuery(aQuery) {}
    // An exception leaving a destructor would end the program, above all while another one is
    // already unwinding the stack. The error of closing is therefore dropped, and the error of the
    // statement itself still reaches the caller.
    ~TQueryCloser()
    {
        try
        {
            FQuery.Close();
        }
        catch (...)
        {
        }
    }

private:
    TABSQuery& FQuery;
};

// Resumes a dataset's control notifications when the scope ends.
class TControlsSuspension
{
public:
    explicit TControlsSuspension(TDataset& aDataset) : FDataset(aDataset)
    {
        FDataset.DisableControls();
    }
    // Runs on a normal exit as well as while an exception passes, so the DisableControls of the
    // constructor gets its EnableControls. Its own error is dropped for the same reason as in
    // TQueryCloser.
    ~TControlsSuspension()
    {
        try
        {
            FDataset.EnableControls();
        }
        catch (...)
        {
        }
    }

private:
    TDataset& FDataset;
};
} // namespace

TdmABSData::TdmABSData(QObject* aParent)
    : QObject(aParent), FSearchCache(std::make_unique<TSearchCache>(dbZubAbsolute)),
      FDeletes(std::make_unique<TContactDeletes>(dbZubAbsolute))
{
    // The handlers hooked here read ids and flags that DataModuleCreate sets last. That is early
    // enough, because no dataset is opened before the constructor ends; the file check looks at
    // the disk alone.
    SetUpDatasets();
    SetUpDerivedFields();
    HookEvents();
    DataModuleCreate();
}

TdmABSData::~TdmABSData()
{
    DataModuleDestroy();
}

void TdmABSData::DataModuleCreate()
{
    if (!CheckDatabaseFiles())
        TQorApplication::Terminate();
    FDataChanged = false;
    // -1 stands for no row, as the id lookups return it. GetIDs and SetDefaultCountryCity put the
    // real ids in once the database can be read, and the new-record handlers leave a column alone
    // while its default is still -1.
    FCountryID = FCityID = -1;
    FFixID = FMobileId = FFaxID = FBusinessID = FPrivateID = FEmailID = FWebsiteID = FFTPID = -1;
    // These two flags keep the city and state handlers of an address from answering each other's
    // changes; both must be false whenever no such handler is running.
    FUpdatingState = FUpdatingCity = false;
    FOnSearchDataChanged = nullptr;
    FDBOperationForm.reset();
    FFileCopy.reset();
}

void TdmABSData::DataModuleDestroy()
{
    // InitData gave the options module a handler that holds a pointer to this object. It has to be
    // taken back before the object goes, or a later refresh of the options would call into a
    // destroyed object.
    if (dmZubOptions)
        dmZubOptions->SetOnRefreshOptions({});
    FOnSearchDataChanged = nullptr;
    CloseProgressWindow();
}

// ---- set-up ------------------------------------------------------------

void TdmABSData::SetUpDatasets()
{
    // A missing file has to fail on opening instead of being replaced by a new one, because
    // OpenDatabase answers that failure by restoring a backup or the prepared empty database.
    dbZubAbsolute.SetCreateIfMissing(false);

    // phone_numbers, netstuff, addresses and contact_notes are listed twice: once as the whole
    // table and once as the detail that is tied to the current contact further down. The two
    // datasets of a pair are independent, each with its own current row.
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
    // The index gives the contacts their order by name.
    tblContacts.SetIndexName(QStringLiteral("IDX_CONTACTS_NAME_LASTNAME"));
    tblPhoneNumbers.SetIndexFieldNames(QStringLiteral("contact_id"));
    // The detail tables follow the id of the current row in tblContacts and show the rows of that
    // person alone. Each names the index on its contact column, which the link needs to find those
    // rows.
    const std::pair<TABSTable*, const char*> byContact[] = {
        {&tblNumbersByContact, "IDX_PHONE_NUMBERS_CONTACT"},
        {&tblNetstuffByContact, "IDX_NETSTUFF_CONTACT"},
        {&tblAddressesByContact, "IDX_ADDRESSES_CONTACT"},
        {&tblNotesByContact, "IDX_CONTACT_NOTES_CONTACT"},
    };
    for (const auto& [table, index] : byContact)
    {
        table->SetIndexName(QString::fromLatin1(index));
        table->SetMasterSource(&tblContacts, QStringLiteral("id"));
    }

    for (TABSQuery* query : Queries())
        query->SetDatabase(&dbZubAbsolute);
    // qrySearch is not among Queries(), so the loop above passes it by: it is given the search
    // cache instead of the database.
    qrySearch.SetSearchCache(FSearchCache.get());
    // Shared by the two tag lists. The outer join keeps tags that no contact carries, and
    // count(ccc.category_id) skips the NULL such a tag gets from the join, so its cnt is 0 and not
    // 1.
    const QStringList tagLines{
        QStringLiteral("SELECT ccc.category_id as join_category_id, cc.name, cc.id as category_id, "
                       "count(ccc.category_id) as cnt  "),
        QStringLiteral("FROM contact_categories cc  "),
        QStringLiteral("LEFT OUTER JOIN contact_categories_combo ccc"),
        QStringLiteral("ON ccc.category_id = cc.id")};
    qryTags.SetSQL(tagLines +
                   QStringList{QStringLiteral("GROUP BY ccc.category_id, cc.name, cc.id")});
    qryTagsByContact.SetSQL(
        QStringList{QStringLiteral("SELECT cc.id, cc.name, cc.desc, cc.picture_id, ccc.contact_id"),
                    QStringLiteral("FROM contact_categories cc"),
                    QStringLiteral("JOIN contact_categories_combo ccc"),
                    QStringLiteral("ON cc.id = ccc.category_id"),
                    QStringLiteral("WHERE ccc.contact_id = :ContactID")});
    // Lists the tags that the contact does not carry yet. The filter stands in HAVING and drops
    // whole groups, so cnt still counts the contacts that carry a remaining tag.
    qryRemainingTags.SetSQL(
        tagLines +
        // By id: two tags of the same name are still two tags.
        QStringList{QStringLiteral("GROUP BY ccc.category_id, cc.name, cc.id"),
                    QStringLiteral("HAVING cc.id not in "),
                    QStringLiteral("(SELECT ccc.category_id FROM contact_categories_combo ccc "
                                   "WHERE ccc.contact_id = :ContactID);")});

    // The order of the pictures fixes the image numbers in the items below: 0, the blue dot, is
    // male and 1, the pink dot, is female.
    cxILSex = {GenderPicture(QColor(0, 128, 255)), GenderPicture(QColor(255, 105, 180))};
    cxEditImgComboSex.Images = &cxILSex;
    cxEditImgComboSex.Items = {{0, QStringLiteral("male"), QStringLiteral("Male")},
                               {1, QStringLiteral("female"), QStringLiteral("Female")}};
    // The combos point at the image lists and do not copy them. LoadTypeImages can therefore fill
    // the lists later, but the lists have to live as long as the combos are used.
    cxEditImgComboItemTypes.Images = &cxILItemTypes;
    cxEditImgComboPhoneTypes.Images = &cxILPhoneTypes;
    cxEditImgComboNetstufTypes.Images = &cxILNetstuffTypes;
    cxEditImgComboCatPictures.Images = &cxILCategoryPictures;
}

void TdmABSData::SetUpDerivedFields()
{
    // The calculated fields get their values from the OnCalcFields handlers set in HookEvents, the
    // lookup fields from a row of another table found by its key. A field renamed here must be
    // renamed in the handlers too, since they look it up by its text.
    tblContacts.AddCalculatedField(QStringLiteral("calc_name"), ftString, 50);
    tblContacts.AddCalculatedField(QStringLiteral("calc_name_wide"), ftWideString, 100);
    tblContacts.AddCalculatedField(QStringLiteral("calc_job"), ftString, 50);
    tblContacts.AddCalculatedField(QStringLiteral("calc_job_wide"), ftWideString, 50);
    tblContacts.AddLookupField(QStringLiteral("look_Company"), ftString, 50,
                               QStringLiteral("company_id"), &tblCompanies, QStringLiteral("id"),
                               QStringLiteral("name"));
    // The spelling of this field name is relied on: tblContactsCalcFields reads it under exactly
    // this name to fill calc_Company.
    tblContacts.AddLookupField(QStringLiteral("look_Comany_wide"), ftWideString, 100,
                               QStringLiteral("company_id"), &tblCompanies, QStringLiteral("id"),
                               QStringLiteral("name"));
    tblContacts.AddCalculatedField(QStringLiteral("calc_Company"), ftWideString, 100);

    // Holds the phone code of the city's state. tblCitiesCalcFields falls back on it when the city
    // has no code of its own.
    tblCities.AddLookupField(QStringLiteral("look_phone_code"), ftString, 5,
                             QStringLiteral("state_area_id"), &tblStates, QStringLiteral("id"),
                             QStringLiteral("phone_code"));
    tblCities.AddCalculatedField(QStringLiteral("calc_phone_code"), ftString, 5);

    tblNumbersByContact.AddLookupField(QStringLiteral("number_city_phone_code"), ftString, 20,
                                       QStringLiteral("city_id"), &tblCities, QStringLiteral("id"),
                                       QStringLiteral("phone_code"));
    tblNumbersByContact.AddLookupField(QStringLiteral("number_country_phone_code"), ftString, 20,
                                       QStringLiteral("country_id"), &tblCountries,
                                       QStringLiteral("id"), QStringLiteral("phone_code"));
    // The state is reached in two steps: the number's city_id leads to a city, and the city's
    // state_area_id is kept here as the key for the next lookup. It is an id and not a text, hence
    // the integer type.
    tblNumbersByContact.AddLookupField(QStringLiteral("look_state_id"), ftInteger, 0,
                                       QStringLiteral("city_id"), &tblCities, QStringLiteral("id"),
                                       QStringLiteral("state_area_id"));
    // Keyed by the lookup above: lookups are read in the order they were added.
    tblNumbersByContact.AddLookupField(QStringLiteral("look_state_phone_code"), ftString, 5,
                                       QStringLiteral("look_state_id"), &tblStates,
                                       QStringLiteral("id"), QStringLiteral("phone_code"));
    tblNumbersByContact.AddCalculatedField(QStringLiteral("calc_phone_code"), ftString, 5);
    tblNumbersByContact.AddCalculatedField(QStringLiteral("number_calc"), ftString, 20);

    tblAddressesByContact.AddLookupField(QStringLiteral("look_country"), ftString, 20,
                                         QStringLiteral("country_id"), &tblCountries,
                                         QStringLiteral("id"), QStringLiteral("name"));
    tblAddressesByContact.AddLookupField(QStringLiteral("look_city"), ftString, 20,
                                         QStringLiteral("city_id"), &tblCities,
                                         QStringLiteral("id"), QStringLiteral("name"));
    tblAddressesByContact.AddLookupField(QStringLiteral("look_state"), ftString, 20,
                                         QStringLiteral("state_area_id"), &tblStates,
                                         QStringLiteral("id"), QStringLiteral("name"));
    // Gives the id of the city's state, where look_state gives a name.
    // tblAddressesByContact_CityIDChange copies it into state_area_id when another city is chosen.
    tblAddressesByContact.AddLookupField(QStringLiteral("look_state_by_city"), ftInteger, 0,
                                         QStringLiteral("city_id"), &tblCities,
                                         QStringLiteral("id"), QStringLiteral("state_area_id"));
}

void TdmABSData::HookEvents()
{
    // Repair and compaction run inside the database object and report back through these events
    // alone. They open, move and close the progress window, and carry a click on Cancel back to
    // the engine by setting the continue flag to false.
    dbZubAbsolute.OnNeedRepair = [this](bool& aDoRepair) { dbZubAbsoluteNeedRepair(aDoRepair); };
    dbZubAbsolute.OnBeforeRepair = [this] { dbZubAbsoluteBeforeRepair(); };
    dbZubAbsolute.OnRepairProgress = [this](int aPercent, bool& aContinue)
    { dbZubAbsoluteRepairProgress(aPercent, aContinue); };
    dbZubAbsolute.OnAfterRepair = [this] { dbZubAbsoluteAfterRepair(); };
    dbZubAbsolute.OnBeforeCompact = [this] { dbZubAbsoluteBeforeCompact(); };
    dbZubAbsolute.OnCompactProgress = [this](int aPercent, bool& aContinue)
    { dbZubAbsoluteCompactProgress(aPercent, aContinue); };
    dbZubAbsolute.OnAfterCompact = [this] { dbZubAbsoluteAfterCompact(); };

    using namespace std::placeholders;
    const TDataset::TErrorEvent postError =
        std::bind(&TdmABSData::GenericPostError, this, _1, _2, _3);
    const TDataset::TErrorEvent editError =
        std::bind(&TdmABSData::GenericEditError, this, _1, _2, _3);
    const TDataset::TErrorEvent deleteError =
        std::bind(&TdmABSData::GenericDeleteError, this, _1, _2, _3);
    const TDataset::TNotifyEvent changed = [this](TDataset& aDataset)
    { MarkDataChanged(aDataset); };

    // Three tables of this list, tblContactCategories, tblNotes and tblNetstuff, are missing from
    // the next one: they get the handler for failed posts but none for failed edits and deletes.
    for (TABSTable* table :
         {&tblCompanies, &tblCountries, &tblContacts, &tblContactCategories, &tblStates, &tblCities,
          &tblNotes, &tblNetstuff, &tblAddressesByContact, &tblNumbersByContact,
          &tblNetstuffByContact, &tblNotesByContact})
        table->OnPostError = postError;
    for (TABSTable* table :
         {&tblCompanies, &tblCountries, &tblContacts, &tblStates, &tblCities,
          &tblAddressesByContact, &tblNumbersByContact, &tblNetstuffByContact, &tblNotesByContact})
    {
        table->OnEditError = editError;
        table->OnDeleteError = deleteError;
    }
    // A post to one of these tables marks the search data as changed. Addresses, notes, states and
    // tags are left out, so saving one of them does not call FOnSearchDataChanged.
    for (TABSTable* table :
         {&tblCities, &tblCompanies, &tblNetstuffByContact, &tblNumbersByContact, &tblContacts,
          &tblCountries, &tblItemTypes, &tblPhoneTypes, &tblPhoneNumbers})
        table->AfterPost = changed;

    tblContacts.OnCalcFields = [this](TDataset& aDataset) { tblContactsCalcFields(aDataset); };
    tblNumbersByContact.OnCalcFields = [this](TDataset& aDataset)
    { tblNumbersByContactCalcFields(aDataset); };
    tblCities.OnCalcFields = [this](TDataset& aDataset) { tblCitiesCalcFields(aDataset); };
    tblNotesByContact.AfterInsert = [this](TDataset& aDataset)
    { tblNotesByContactAfterInsert(aDataset); };
    tblNetstuffByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblNetstuffByContactNewRecord(aDataset); };
    tblAddressesByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblAddressesByContactNewRecord(aDataset); };
    tblNumbersByContact.OnNewRecord = [this](TDataset& aDataset)
    { tblNumbersByContactNewRecord(aDataset); };
    // The city and the state of an address write into each other, so both handlers are needed
    // together with the flags FUpdatingCity and FUpdatingState that stop them from going round in
    // a circle.
    tblAddressesByContact.AddField(QStringLiteral("city_id")).OnChange = [this](TField& aField)
    { tblAddressesByContact_CityIDChange(aField); };
    tblAddressesByContact.AddField(QStringLiteral("state_area_id")).OnChange =
        [this](TField& aField) { tblAddressesByContact_StateIDChange(aField); };
}

// The order of the list is used: OpenTablesInternal opens from the front and CloseTables closes
// from the back, so the tables by contact stay at the end, behind their master tblContacts. The
// cast is needed because a const method hands out pointers through which callers open and change
// the tables.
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

// qrySearch is left out, since it works on the search cache and not on the database. CloseTables
// and the two methods for the controls therefore name it separately.
std::vector<TABSQuery*> TdmABSData::Queries() const
{
    auto* self = const_cast<TdmABSData*>(this);
    return {&self->qryCreateSearch,  &self->qryTags,    &self->qryTagsByContact,
            &self->qryRemainingTags, &self->qryMisc,    &self->qryAddDeleteContactTags,
            &self->qryContacts,      &self->qryNumbers, &self->qryCompanies};
}

// Holds what the view of one person shows. These datasets are also in Tables() or Queries(), so
// CloseTables closes them too, while OpenTablesInternal opens the four tables but none of the
// queries.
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
    return dmZubOptions ? dmZubOptions->Common()->DataDir() : QString();
}

QString TdmABSData::DatabaseName() const
{
    return dmZubOptions ? dmZubOptions->Common()->DatabaseName() : QString();
}

QString TdmABSData::DatabaseFileName() const
{
    // The parts are joined without a separator, so the directory has to end with one: "/data/" and
    // "qor.abs" give "/data/qor.abs". BackupDatabase joins the backup path and the backup name in
    // the same way.
    return DataDir() + DatabaseName();
}

QString TdmABSData::DatabaseText() const
{
    // Made to be put behind a message without a full stop: "Cannot open database" becomes "Cannot
    // open database: /data/qor.abs!".
    return QStringLiteral(": ") + DataDir() + DatabaseName() + QStringLiteral("!");
}

void TdmABSData::AssignDatabaseFile()
{
    // Has to run before each use of a closed database, because the directory or the name may have
    // been changed in the options since the last time.
    dbZubAbsolute.SetFileName(DatabaseFileName());
    dbZubAbsolute.SetDatabaseName(DatabaseName());
}

bool TdmABSData::CheckDatabaseFiles()
{
    // The checks all run before anything is reported, so one dialog names everything that is
    // missing. Each message contains blanks, and CommaText therefore puts it in quotes, which
    // keeps the messages apart.
    QStringList errors;
    const QString dataDir = DataDir();
    const QString databaseName = DatabaseName();
    if (!QFileInfo(dataDir).isDir())
        errors << QStringLiteral("Data Directory does not exist ") + dataDir;
    if (databaseName.isEmpty())
        errors << QStringLiteral("Database name is unknown ") + databaseName;
    if (!QFileInfo(dataDir + databaseName).isFile())
        errors << QStringLiteral("Database file is missing ") + dataDir + databaseName;
    const QString emptyName = dmZubOptions ? dmZubOptions->EmptyDBFullName() : QString();
    if (!QFileInfo(emptyName).isFile())
        errors << QStringLiteral("Empty Database file is missing ") + emptyName;
    if (errors.isEmpty())
        return true;
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Database file/directory missing"),
                    CommaText(errors));
    TQorApplication::Terminate();
    return false;
}

// ---- opening and closing -----------------------------------------------

bool TdmABSData::TryOpenConnection()
{
    // Expects the file name to be set already by AssignDatabaseFile. A failure is not reported
    // here: the callers see it in the result and have shown their own message before.
    try
    {
        dbZubAbsolute.Open();
    }
    catch (const std::exception&)
    {
    }
    return dbZubAbsolute.Connected();
}

bool TdmABSData::OpenDatabase()
{
    if (dbZubAbsolute.Connected())
        return true;
    // Opening goes through stages: a plain open, then a repair if the file exists, then a restore
    // if the file is missing or the repair throws. What counts in the end is whether the
    // connection stands.
    AssignDatabaseFile();
    try
    {
        dbZubAbsolute.Open();
        return true;
    }
    catch (const std::exception&)
    {
    }
    ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Opening Database"),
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
            outcome = RestoreDatabase(false) && TryOpenConnection();
        }
    }
    else
    {
        outcome = RestoreDatabase(false) && TryOpenConnection();
    }
    // A repair or a restore may leave the database closed although it went well, so it is opened
    // once more here. The return value is taken from the connection and not from the outcome.
    if (outcome && !dbZubAbsolute.Connected())
        TryOpenConnection();
    return dbZubAbsolute.Connected();
}

bool TdmABSData::CloseDatabase()
{
    if (!dbZubAbsolute.Connected())
        return true;
    // The search cache's build in the background has a connection of its own
    // to the file: it ends before the file is left to maintenance.
    try
    {
        FSearchCache->FinishRebuild();
    }
    catch (const std::exception&)
    {
        // The rows in memory stay; the next open builds the table again.
    }
    // An error while closing is shown but not passed on. The caller learns from the result whether
    // the connection is really gone, and must not begin maintenance on the file when it is not.
    try
    {
        dbZubAbsolute.Close();
    }
    catch (const std::exception&)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Closing Database"),
                        QStringLiteral("Cannot close database") + DatabaseText());
    }
    return !dbZubAbsolute.Connected();
}

bool TdmABSData::OpenTablesInternal()
{
    // A table that cannot be opened does not stop the loop: the remaining ones are still opened,
    // and the result turns false for good. A table that is already open keeps its current row,
    // since it is not opened again.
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
        }
        allOpen = allOpen && table->Active();
    }
    return allOpen;
}

bool TdmABSData::OpenTables()
{
    try
    {
        return OpenTablesInternal();
    }
    catch (const std::exception&)
    {
    }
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

bool TdmABSData::CloseTables()
{
    bool allClosed = true;
    std::vector<TDataset*> datasets;
    for (TABSTable* table : Tables())
        datasets.push_back(table);
    for (TABSQuery* query : Queries())
        datasets.push_back(query);
    // Added last and therefore closed first, before the queries and the tables.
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

// Opening runs the tag queries anew, so a dataset that is still active would keep its old rows;
// RefreshContactViewTables closes the whole group first for that reason.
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

void TdmABSData::RefreshContactViewTables()
{
    CloseContactViewTables();
    OpenContactViewTables();
}

void TdmABSData::RefreshTags()
{
    // The query is closed for a moment, and without the suspension the windows bound to it would
    // show an empty list in between. The notifications resume when the method ends, also when Open
    // throws.
    TControlsSuspension suspended(qryTags);
    if (qryTags.Active())
        qryTags.Close();
    qryTags.Open();
}

bool TdmABSData::OpenContacts()
{
    if (!tblContacts.Active())
        tblContacts.Open();
    return tblContacts.Active();
}

// Meant as a pair with EnableAllControls, which covers the same datasets. The other queries are
// not touched and keep notifying their windows, so a dataset added on one side must be added on
// the other.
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

bool TdmABSData::DatabaseIsEmpty() const
{
    // A missing file counts as empty, and then tblContacts is not asked at all. Otherwise the
    // contacts alone decide: a database with cities or companies but without a person is empty
    // too.
    return !QFileInfo::exists(DatabaseFileName()) || tblContacts.IsEmpty();
}

void TdmABSData::SetDataChanged(bool aValue)
{
    // The callback fires only on the step from false to true. Two posts in a row call it once, and
    // the flag must be set back to false before a later change can be announced again.
    if (aValue == FDataChanged)
        return;
    FDataChanged = aValue;
    if (FDataChanged && FOnSearchDataChanged)
        FOnSearchDataChanged(this);
}

// ---- initial data and pictures ------------------------------------------

void TdmABSData::InitData()
{
    // The ids and pictures are needed by the windows from the start, so a database that cannot
    // supply them ends the program. The error can come from a lookup as well as from a picture
    // that is no PNG.
    try
    {
        GetIDs();
        LoadBlobsToImageLists();
    }
    catch (const std::exception&)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Cannot Load Database"),
                        QStringLiteral("Cannot Load Initial Database Data") + DatabaseText());
        TQorApplication::Terminate();
    }
    if (dmZubOptions)
    {
        // Set before RefreshOptions is called, so that a refresh started there already finds the
        // handler. DataModuleDestroy takes it back.
        dmZubOptions->SetOnRefreshOptions(
            [this](QObject* aSender, const QString& aShortCode, const QString& aCountryCode,
                   const QString& aCityCode)
            { RefreshOptionsHandler(aSender, aShortCode, aCountryCode, aCityCode); });
        dmZubOptions->RefreshOptions();
    }
}

void TdmABSData::LoadBlobsToImageLists()
{
    LoadTypeImages(tblItemTypes, cxILItemTypes, cxEditImgComboItemTypes);
    LoadTypeImages(tblPhoneTypes, cxILPhoneTypes, cxEditImgComboPhoneTypes);
    LoadTypeImages(tblNetstuffTypes, cxILNetstuffTypes, cxEditImgComboNetstufTypes);
    LoadTypeImages(tblCategoryPictures, cxILCategoryPictures, cxEditImgComboCatPictures);
}

void TdmABSData::LoadTypeImages(TABSTable& aTable, QList<QImage>& aImages, TImageCombo& aCombo)
{
    // The table may still be closed when this runs. The lists are then emptied first, so a second
    // call replaces the earlier pictures and items and does not add to them.
    EnsureOpen(aTable);
    aImages.clear();
    aCombo.Items.clear();
    aCombo.Images = &aImages;
    // The positions are looked up once before the loop, because RowValue takes a column number and
    // a search by name for each row and column would be repeated work.
    const int nameField = aTable.FieldByName(QStringLiteral("name")).Index();
    const int idField = aTable.FieldByName(QStringLiteral("id")).Index();
    const int pictureField = aTable.FieldByName(QStringLiteral("picture")).Index();
    // Read by row, so that the windows' current rows stay where they are.
    for (int row = 0; row < aTable.RecordCount(); ++row)
    {
        const QByteArray bytes = aTable.RowValue(row, pictureField).toByteArray();
        QImage picture;
        // A type without a picture gets a blank one, so the indexes still match the rows.
        if (!bytes.isEmpty() && !picture.loadFromData(bytes, "PNG"))
        {
            // Passes through LoadBlobsToImageLists to InitData, which shows a message and ends the
            // program.
            throw EDatabaseError(
                QStringLiteral("The picture of %1 \"%2\" is no PNG image")
                    .arg(aTable.TableName(), aTable.RowValue(row, nameField).toString()));
        }
        aImages << FitPicture(picture);
        // The row number serves as the image number. This holds because the line above adds
        // exactly one picture per row, blank or not: row 2 finds its picture at position 2.
        aCombo.Items << TImageCombo::TItem{row, aTable.RowValue(row, idField).toInt(),
                                           aTable.RowValue(row, nameField).toString()};
    }
}

int TdmABSData::GetImageIndexByValue(int aValue, const TImageCombo& aImgCombo)
{
    // An unknown value gives -1, which is no valid position in an image list.
    const TImageCombo::TItem* item = FindItemWithValue(aImgCombo, aValue);
    return item ? item->ImageIndex : -1;
}

const TImageCombo::TItem* TdmABSData::FindItemWithValue(const TImageCombo& aICb, int aValue)
{
    return aICb.FindItemWithValue(aValue);
}

void TdmABSData::EnsureOpen(TDataset& aDataset)
{
    if (!aDataset.Active())
        aDataset.Open();
}

// ---- progress windows ---------------------------------------------------

void TdmABSData::CloseProgressWindow()
{
    // Does nothing without a window, so the maintenance methods can call it as a first step and
    // again after an error without checking.
    if (!FDBOperationForm)
        return;
    FDBOperationForm->DoCancel();
    FDBOperationForm->hide();
    FDBOperationForm.reset();
}

void TdmABSData::ShowProgressWindow(const QString& aMessage, TDBOperation aOperation,
                                    bool aShowCancel)
{
    // There is one window for the whole module; a window left from an earlier operation is closed
    // before the new one takes its place.
    CloseProgressWindow();
    FDBOperationForm = ShowDBOperationProgress(aMessage, aOperation, aShowCancel);
}

void TdmABSData::ProgressStep(int aPercentDone, bool& aContinue)
{
    if (FDBOperationForm)
    {
        FDBOperationForm->StepTo(aPercentDone);
        // The click on Cancel comes in through PumpMessages at the end of a step, so it is noticed
        // here at the next report. The engine then stops because aContinue goes back to it as
        // false.
        if (FDBOperationForm->Cancelled())
        {
            aContinue = false;
            CloseProgressWindow();
        }
    }
    PumpMessages();
}

void TdmABSData::FinishProgressWindow(const QString& aMessage)
{
    // After a cancellation the window is already gone, and the message that the work has finished
    // is then not shown.
    if (!FDBOperationForm)
        return;
    FDBOperationForm->StepTo(100);
    FDBOperationForm->UpdateMessage(aMessage);
    PumpMessages();
    CloseProgressWindow();
}

void TdmABSData::dbZubAbsoluteNeedRepair(bool& DoRepair)
{
    // The answer is yes without asking the user. A window that is still open is removed first,
    // because the repair brings its own through dbZubAbsoluteBeforeRepair.
    CloseProgressWindow();
    DoRepair = true;
}

void TdmABSData::dbZubAbsoluteBeforeRepair()
{
    // The last argument offers a Cancel button, since the engine can be stopped between two
    // reports. Backups and restores pass false.
    ShowProgressWindow(DatabaseName(), dboRepair, true);
}

void TdmABSData::dbZubAbsoluteRepairProgress(int PercentDone, bool& Continue)
{
    ProgressStep(PercentDone, Continue);
}

void TdmABSData::dbZubAbsoluteAfterRepair()
{
    FinishProgressWindow(QStringLiteral("Repair Finished!"));
}

void TdmABSData::dbZubAbsoluteBeforeCompact()
{
    ShowProgressWindow(DatabaseName(), dboCompact, true);
}

void TdmABSData::dbZubAbsoluteCompactProgress(int PercentDone, bool& Continue)
{
    ProgressStep(PercentDone, Continue);
}

void TdmABSData::dbZubAbsoluteAfterCompact()
{
    FinishProgressWindow(QStringLiteral("Compacting Finished!"));
}

void TdmABSData::FileCopyStart(int Current, int Total)
{
    // RunFileCopy reads this flag afterwards: a copy that ended without ever starting must not
    // count as a success.
    FCopyStarted = true;
    if (FDBOperationForm)
        FDBOperationForm->SetLimits(Current, Total);
    PumpMessages();
}

void TdmABSData::FileCopyProgress(int Current, int /*Total*/)
{
    // The bar moves with the pumps; in between nobody could see it move.
    if (!CopyPumpDue())
        return;
    if (FDBOperationForm)
    {
        FDBOperationForm->StepTo(Current);
        PumpMessages();
        // Only the window goes: a half-made copy would be worth nothing.
        if (FDBOperationForm->Cancelled())
            CloseProgressWindow();
    }
    PumpMessages();
}

void TdmABSData::FileCopyError()
{
    // The copier keeps the destination as it was; only remember the failure.
    FCopyFailed = true;
}

void TdmABSData::FileCopyEnd()
{
    if (FDBOperationForm)
    {
        // The bar of a copy runs to the number of blocks and not to 100, so its own maximum is
        // needed to fill it. 100 is the fallback when the bar is not found by its name.
        auto* bar = FDBOperationForm->findChild<QProgressBar*>(QStringLiteral("cxProgress"));
        FDBOperationForm->StepTo(bar ? bar->maximum() : 100);
        FDBOperationForm->UpdateMessage(QStringLiteral("Database Operation Finished!"));
        PumpMessages();
        CloseProgressWindow();
    }
    FFileCopy.reset();
}

bool TdmABSData::RunFileCopy(const QString& aSource, const QString& aDest,
                             const TDatabaseSnapshot* aSnapshot)
{
    // Both flags are reset because they still hold the result of the previous copy, and the
    // handlers below only ever set them.
    FCopyStarted = false;
    FCopyFailed = false;
    FFileCopy = std::make_unique<TJexFileCopy>(aSource, aDest, kCopyBlockKB);
    TJexFileCopy* copier = FFileCopy.get();
    if (aSnapshot)
    {
        // With a snapshot the bytes are read through it and not from the file by its name, so they
        // belong to the state that the snapshot holds. The lambda keeps only the pointer:
        // BackupDatabase releases the snapshot after this method has returned.
        copier->SetSourceReader([aSnapshot](qint64 aOffset, char* aBuffer, qint64 aLength)
                                { return aSnapshot->Read(aOffset, aBuffer, aLength); },
                                aSnapshot->Size());
    }
    copier->OnFileCopyStart = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                     int aTotal) { FileCopyStart(aCurrent, aTotal); };
    copier->OnFileCopy = [this](TJexFileCopy*, const QString&, const QString&, int aCurrent,
                                int aTotal) { FileCopyProgress(aCurrent, aTotal); };
    copier->OnFileError = [this](TJexFileCopy*, const QString&, const QString&)
    { FileCopyError(); };
    copier->OnCopyEnd = [this](TJexFileCopy*) { FileCopyEnd(); };
    // The end event releases the copier.
    copier->Copy();
    FFileCopy.reset();
    // Success needs two things: the start event came, and no error event followed.
    return FCopyStarted && !FCopyFailed;
}

bool TdmABSData::RunRestore(const QString& aSource)
{
    // The progress counts 1 KB blocks, as for a file copy.
    constexpr qint64 block = kCopyBlockKB * 1024;
    // The count is held within the range of int, which the progress window works with. A file of
    // 10240 bytes has 10 blocks.
    const int blocks = int(std::min<qint64>(QFileInfo(aSource).size() / block, INT_MAX - 2));
    bool started = false;
    QStringList problems;
    try
    {
        AssignDatabaseFile();
        // The engine copies and checks in one go and returns what it found wrong; an empty list
        // means that the restored database is in place. The new data comes in through the database
        // object, not by replacing the file under its name.
        problems = dbZubAbsolute.RestoreFrom(
            aSource,
            [&](qint64 aDone, qint64)
            {
                // The limits of the bar are set with the first report, so a restore that is
                // refused before it copies anything does not start the bar.
                if (!started)
                {
                    started = true;
                    FileCopyStart(1, blocks);
                }
                // Reports start at 1, like the lower limit given above: with 4096 bytes done the
                // bar stands at 1 + 4 = 5.
                FileCopyProgress(int(std::min<qint64>(1 + aDone / block, INT_MAX)), blocks);
            });
    }
    catch (const EDatabaseError& error)
    {
        // The progress window goes first, so that it does not stay beside the error dialog.
        CloseProgressWindow();
        if (error.InUse())
            ReportInUse(QStringLiteral("Restore Error"));
        else
            ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Restore Error"),
                            QStringLiteral("Cannot Restore Database") + DatabaseText());
        return false;
    }
    if (!problems.isEmpty())
    {
        // Checked while it was copied; the copy was rolled back.
        CloseProgressWindow();
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Restore Error"),
                        QStringLiteral("The file to restore from failed its check: ") + aSource +
                            QStringLiteral("!"));
        return false;
    }
    // No report came at all; the start is made up for here, so that the closing step below finds
    // its limits set.
    if (!started)
        FileCopyStart(1, blocks);
    FileCopyEnd();
    return true;
}

void TdmABSData::ReportInUse(const QString& aHeadline) const
{
    ShowErrorDialog(QStringLiteral("Error"), aHeadline,
                    QStringLiteral("The database is in use by another program") + DatabaseText());
}

// ---- backup, restore, repair, compaction --------------------------------

QString TdmABSData::DBBackupName() const
{
    const QFileInfo name(DatabaseName());
    // The last suffix alone is split off, so "a.b.abs" gives the base "a.b". The time goes between
    // base and suffix with the year first and fixed widths, which makes the order by name also the
    // order by time for copies of one database.
    const QString suffix = name.suffix();
    const QString base = suffix.isEmpty() ? name.fileName() : name.completeBaseName();
    return base + QStringLiteral("_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

QString TdmABSData::DBDefaultPath() const
{
    return dmZubOptions ? dmZubOptions->DefaultDBFullName() : QString();
}

QStringList TdmABSData::GetBackupFilesList() const
{
    if (!dmZubOptions)
        return {};
    QStringList files =
        FindFiles(dmZubOptions->BackupPath(), QString::fromLatin1(kBackupMask), false);
    // Sorting puts the oldest copy first, since the names differ in their time. LastBackupDBPath
    // takes the last entry and DeleteOldBackups removes from the front, so both depend on this
    // order.
    files.sort();
    return files;
}

QString TdmABSData::LastBackupDBPath() const
{
    const QStringList files = GetBackupFilesList();
    return files.isEmpty() ? QString() : files.last();
}

void TdmABSData::DeleteOldBackups(const QString& aNewBackup)
{
    QStringList files = GetBackupFilesList();
    // The new copy stays whatever its name sorts like.
    files.removeAll(aNewBackup);
    // With seven older copies the bound is 7 - 4 = 3, so the three oldest go and four stay beside
    // the new one. With four or fewer the bound is zero or negative, and the loop does not run.
    for (int i = 0; i < files.size() - (kBackupsKept - 1); ++i)
        QFile::remove(files.at(i));
}

void TdmABSData::RemoveStaleBackupWork(const QString& aBackupDir)
{
    // "<backup name>.<process id>.part", and the copier's own work file of it.
    static const QRegularExpression workName(
        QStringLiteral("^.+\\.(\\d+)\\.part(\\.[A-Za-z0-9]{6})?$"));
    const QDir dir(aBackupDir);
    for (const QString& name : dir.entryList({QStringLiteral("*.part*")}, QDir::Files))
    {
        const QRegularExpressionMatch match = workName.match(name);
        if (!match.hasMatch())
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. A work file is removed
        // when the answer is that there is no such process; a refusal for lack of rights means
        // that it is still running. An id too long to convert becomes 0 and is passed over.
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

bool TdmABSData::BackupDatabase()
{
    // The database must be closed first, by CloseDatabase. The options module is used without a
    // check from here on, so it has to exist.
    if (dbZubAbsolute.Connected())
        return false;
    CloseProgressWindow();
    const QString source = DatabaseFileName();
    const QString backupDir = dmZubOptions->BackupPath();
    const QString dest = backupDir + DBBackupName();
    if (!QDir().mkpath(backupDir))
        return false;
    // Work files of programs that ended in the middle of a backup are cleared before a new one is
    // written. The directory is created before this, so it can be listed.
    RemoveStaleBackupWork(backupDir);
    if (!QFileInfo(source).isFile())
        return false;
    // Other programs may have the file open: the copy is taken while the
    // engine's read lock keeps them from committing, so it is one committed
    // state.
    std::unique_ptr<TDatabaseSnapshot> snapshot;
    try
    {
        snapshot = std::make_unique<TDatabaseSnapshot>(source, dbZubAbsolute.BusyTimeout());
    }
    catch (const EDatabaseError& error)
    {
        if (error.InUse())
            ReportInUse(QStringLiteral("Backup Error"));
        else
            ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Backup Error"),
                            QStringLiteral("Cannot Backup Database") + DatabaseText());
        return false;
    }
    ShowProgressWindow(QFileInfo(source).fileName() + QStringLiteral(" -> ") +
                           QFileInfo(dest).fileName(),
                       dboBackup, false);
    // The copy is listed only once it is whole and sound: until then it has
    // a name outside the backup mask, which tells the process that made it.
    const QString work = dest + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const bool copied = RunFileCopy(source, work, snapshot.get());
    // Releases the lock as soon as the bytes are copied, so that other programs can commit again
    // while the copy is being checked.
    snapshot.reset();
    if (!copied)
    {
        QFile::remove(work);
        return false;
    }
    // The check runs on the copy and returns a list of problems, empty for a sound file. It comes
    // before the rename, so a damaged copy does not become the newest backup that a later restore
    // would choose.
    if (!TABSDatabase::CheckFile(work).isEmpty())
    {
        QFile::remove(work);
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Backup Error"),
                        QStringLiteral("The backup copy failed its check and was deleted: ") +
                            dest + QStringLiteral("!"));
        return false;
    }
    // Both names are in the same directory and thus on one file system, where rename is a single
    // step: the backup name appears with the whole content or not at all.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(dest).constData()) != 0)
    {
        QFile::remove(work);
        return false;
    }
    // The old backups go only once the new one is complete.
    DeleteOldBackups(dest);
    return true;
}

bool TdmABSData::RestoreDatabase(bool aToEmpty)
{
    if (dbZubAbsolute.Connected())
        return false;
    CloseProgressWindow();
    // The prepared empty database is the default source. It is replaced by the newest backup
    // unless the caller asked for an empty one; without a backup, even a call with false ends with
    // an empty database.
    QString source = dmZubOptions->EmptyDBFullName();
    TDBOperation operation = dboRestoreEmpty;
    if (!aToEmpty)
    {
        const QString newest = LastBackupDBPath();
        if (!newest.isEmpty() && QFileInfo::exists(newest))
        {
            source = newest;
            operation = dboRestore;
        }
    }
    if (source.isEmpty())
        return false;
    return RestoreDatabaseFrom(source, operation);
}

bool TdmABSData::RestoreDatabaseFrom(const QString& aSource, TDBOperation aOperation)
{
    if (dbZubAbsolute.Connected())
        return false;
    CloseProgressWindow();
    const QString dest = DatabaseFileName();
    if (QFileInfo::exists(aSource) && QDir().mkpath(dmZubOptions->BackupPath()))
    {
        ShowProgressWindow(QFileInfo(aSource).fileName() + QStringLiteral(" -> ") +
                               QFileInfo(dest).fileName(),
                           aOperation, false);
        RunRestore(aSource);
    }
    // Tells whether a database file is in place, which is also the case when the old one was kept.
    // RunRestore has shown its own message for a failed check or a database error by then, and
    // OpenDatabase still has to open the file to accept it.
    return QFileInfo::exists(dest);
}

bool TdmABSData::RepairDatabase()
{
    if (dbZubAbsolute.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        // True means that nothing remained broken. A list of remaining problems gives false at
        // once, without a restore; the backup is used only when the repair itself throws.
        return dbZubAbsolute.RepairDatabase().isEmpty();
    }
    catch (const EDatabaseError& error)
    {
        CloseProgressWindow();
        // Somebody else's file is neither rebuilt nor replaced.
        if (error.InUse())
        {
            ReportInUse(QStringLiteral("Repair Error"));
            return false;
        }
    }
    catch (const std::exception&)
    {
        CloseProgressWindow();
    }
    // Reached when the repair failed for a reason other than another program holding the file. The
    // newest backup, or the empty database, then takes its place.
    const bool restored = RestoreDatabase(false);
    if (!restored)
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Repair Error"),
                        QStringLiteral("Cannot Repair Database") + DatabaseText());
    }
    return restored;
}

bool TdmABSData::CompactDatabase()
{
    if (dbZubAbsolute.Connected())
        return false;
    CloseProgressWindow();
    AssignDatabaseFile();
    try
    {
        return dbZubAbsolute.CompactDatabase();
    }
    catch (const EDatabaseError& error)
    {
        CloseProgressWindow();
        // Leaves before the repair below: a file that another program has open must not be
        // rebuilt, and it is not damaged just because it is busy.
        if (error.InUse())
        {
            ReportInUse(QStringLiteral("Compact Error"));
            return false;
        }
    }
    catch (const std::exception&)
    {
        CloseProgressWindow();
    }
    // A compaction that throws points to a damaged file, so a repair follows. The result stays
    // false even if that succeeds, because the file was not compacted.
    RepairDatabase();
    return false;
}

bool TdmABSData::CompactAndBackup()
{
    if (dbZubAbsolute.Connected())
        return false;
    // The backup is made only after a successful compaction. A failed one therefore adds no new
    // copy, and none of the older copies is deleted for it.
    return CompactDatabase() && BackupDatabase();
}

// ---- lookups --------------------------------------------------------------

QVariant TdmABSData::ReadFirstValue(const QString& aSQL, const QVariantMap& aParams)
{
    // qryMisc is shared by all these small lookups, so a result left open is closed before the
    // next statement is set. The value is taken out before the closer closes the query at the end
    // of the method.
    if (qryMisc.Active())
        qryMisc.Close();
    qryMisc.SetSQL(aSQL);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        qryMisc.SetParam(it.key(), it.value());
    TQueryCloser closer(qryMisc);
    qryMisc.Open();
    // No row gives an invalid value and an empty column a null one. Both count as null, so
    // ReadText turns either into an empty text and ReadID into -1.
    if (qryMisc.IsEmpty() || qryMisc.FieldCount() == 0)
        return QVariant();
    qryMisc.First();
    return qryMisc.Fields(0).Value();
}

QString TdmABSData::ReadText(const QString& aSQL, const QVariantMap& aParams)
{
    const QVariant value = ReadFirstValue(aSQL, aParams);
    return value.isNull() ? QString() : value.toString();
}

int TdmABSData::ReadID(const QString& aSQL, const QVariantMap& aParams)
{
    const QVariant value = ReadFirstValue(aSQL, aParams);
    return value.isNull() ? -1 : value.toInt();
}

QString TdmABSData::ReadColumnByID(const char* aTable, const char* aColumn, int aID)
{
    // Names of tables and columns cannot be bound as parameters, so they are written into the
    // statement; they are literals of the methods below. The id is bound.
    return ReadText(QStringLiteral("SELECT %1 FROM %2 WHERE id = :ID")
                        .arg(QuotedName(QString::fromLatin1(aColumn)), QString::fromLatin1(aTable)),
                    {{QStringLiteral("ID"), aID}});
}

int TdmABSData::ReadIDByCode(const char* aTable, const char* aColumn, const QString& aCode)
{
    // An empty code would pick any row without a code.
    if (aCode.isEmpty())
        return -1;
    return ReadID(QStringLiteral("SELECT id FROM %1 WHERE %2 = :Code")
                      .arg(QString::fromLatin1(aTable), QString::fromLatin1(aColumn)),
                  {{QStringLiteral("Code"), aCode}});
}

QString TdmABSData::GetCountryPhoneCodeByID(int aCountryID)
{
    return ReadColumnByID("countries", "phone_code", aCountryID);
}

QString TdmABSData::GetCountryNameByID(int aCountryID)
{
    return ReadColumnByID("countries", "name", aCountryID);
}

QString TdmABSData::GetStatePhoneCodeByID(int aStateID)
{
    return ReadColumnByID("states_areas", "phone_code", aStateID);
}

QString TdmABSData::GetStateNameByID(int aStateID)
{
    return ReadColumnByID("states_areas", "name", aStateID);
}

QString TdmABSData::GetCityPhoneCodeByID(int aCityID)
{
    return ReadColumnByID("cities", "phone_code", aCityID);
}

QString TdmABSData::GetCityNameByID(int aCityID)
{
    return ReadColumnByID("cities", "name", aCityID);
}

QString TdmABSData::GetCityZIPCodeByID(int aCityID)
{
    return ReadColumnByID("cities", "zip_code", aCityID);
}

// -1 covers two cases here, a city that does not exist and a city without a state;
// GetFullPhoneNumber treats both alike.
int TdmABSData::GetCityStateIDByID(int aCityID)
{
    return ReadID(QStringLiteral("SELECT state_area_id FROM cities WHERE id = :ID"),
                  {{QStringLiteral("ID"), aCityID}});
}

QString TdmABSData::GetCompanyNameByID(int aCompanyID)
{
    return ReadColumnByID("companies", "name", aCompanyID);
}

QString TdmABSData::CheckedTableName(const QString& aTableName) const
{
    // The name goes into the text of a statement, so it must be one of the schema's own. The
    // schema's spelling is returned and not the caller's: "CITIES" and "cities" lead to the same
    // table.
    for (const QString& table : TContactsSchema::TableNames())
        if (table.compare(aTableName, Qt::CaseInsensitive) == 0)
            return table;
    throw EDatabaseError(
        QStringLiteral("Table '%1' is not a table of the contacts database").arg(aTableName));
}

QString TdmABSData::CheckedColumnName(const QString& aTable, const QString& aColumn)
{
    TABSQuery columns(&dbZubAbsolute);
    columns.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info(:TableName)"));
    columns.SetParam(QStringLiteral("TableName"), aTable);
    columns.Open();
    for (columns.First(); !columns.Eof(); columns.Next())
    {
        const QString name = columns.Fields(0).AsString();
        if (name.compare(aColumn, Qt::CaseInsensitive) == 0)
            return name;
    }
    throw EDatabaseError(
        QStringLiteral("Column '%1' is not a column of table '%2'").arg(aColumn, aTable));
}

// Works for any table of the schema that has a name column: aName is the name of the table and
// aStateID the id of the row in it, not necessarily that of a state.
QString TdmABSData::GetNameByID(const QString& aName, int aStateID)
{
    const QString table = CheckedTableName(aName);
    return ReadText(QStringLiteral("SELECT name FROM %1 WHERE id = :ID").arg(QuotedName(table)),
                    {{QStringLiteral("ID"), aStateID}});
}

int TdmABSData::GetIDByName(const QString& aTableName, const QString& aName)
{
    return GetIDByFieldName(aTableName, QStringLiteral("name"), aName);
}

int TdmABSData::GetIDByFieldName(const QString& aTableName, const QString& aFieldName,
                                 const QVariant& aFieldValue)
{
    // The table is checked first, because its checked name is needed to list the columns. A wrong
    // name for either throws, whereas a value that is not found gives -1.
    const QString table = CheckedTableName(aTableName);
    const QString column = CheckedColumnName(table, aFieldName);
    TABSQuery query(&dbZubAbsolute);
    query.SetSQL(QStringLiteral("SELECT id FROM %1 WHERE %2 = :FieldValue")
                     .arg(QuotedName(table), QuotedName(column)));
    query.SetParam(QStringLiteral("FieldValue"), aFieldValue);
    query.Open();
    if (query.IsEmpty())
        return -1;
    // If several rows hold the value, the first one delivered is taken; the statement gives no
    // order, so callers should look up values that are unique.
    query.First();
    const QVariant id = query.Fields(0).Value();
    return id.isNull() ? -1 : id.toInt();
}

int TdmABSData::GetCountryIDByShortCode(const QString& aCode)
{
    return ReadIDByCode("countries", "short_code", aCode);
}

int TdmABSData::GetCountryIDByPhoneCode(const QString& aCode)
{
    return ReadIDByCode("countries", "phone_code", aCode);
}

int TdmABSData::GetCityIDByPhoneCode(const QString& aCode)
{
    return ReadIDByCode("cities", "phone_code", aCode);
}

// A null text is replaced by an empty one, because in SQL a comparison with NULL is not true and
// such a search would find nobody. With both names empty, a contact without either name is found.
int TdmABSData::FindContactIDByName(const QString& aName, const QString& aLastName)
{
    // Empty text is stored as NULL: an empty argument matches an empty column.
    return ReadID(QStringLiteral("SELECT id FROM contacts WHERE "
                                 "coalesce(lower(name), '') = lower(:Name) AND "
                                 "coalesce(lower(lastname), '') = lower(:LastName)"),
                  {{QStringLiteral("Name"), aName.isNull() ? QString("") : aName},
                   {QStringLiteral("LastName"), aLastName.isNull() ? QString("") : aLastName}});
}

// Relies on real ids not being -1, the value that ReadID returns for no row.
bool TdmABSData::ContactIDExists(int aContactID)
{
    return ReadID(QStringLiteral("SELECT id FROM contacts WHERE id = :ID"),
                  {{QStringLiteral("ID"), aContactID}}) != -1;
}

// The whole stored text has to be equal: "555 12" does not find "55512". GetContactIDByNumberPart
// finds a number by a part of it.
int TdmABSData::GetContactIDByNumber(const QString& PhoneNumber)
{
    return ReadID(QStringLiteral("SELECT contact_id FROM phone_numbers WHERE number = :Number"),
                  {{QStringLiteral("Number"), PhoneNumber}});
}

int TdmABSData::GetContactIDByNumberPart(const QString& PhoneNumber)
{
    // instr, not LIKE: "%" and "_" in the text are plain characters.
    return ReadID(
        QStringLiteral("SELECT contact_id FROM phone_numbers WHERE instr(number, :Number) > 0"),
        {{QStringLiteral("Number"), PhoneNumber.isNull() ? QString("") : PhoneNumber}});
}

QString TdmABSData::GetFullPhoneNumber(const QString& aNumber, int aCountryID, int aCityID)
{
    QString countryCode;
    QString areaCode;
    if (aCityID != -1)
        areaCode = GetCityPhoneCodeByID(aCityID);
    if (aCountryID != -1)
        countryCode = GetCountryPhoneCodeByID(aCountryID);
    // The city's own code comes first and the code of its state second. A city without a code in a
    // state with the code 2 gives the area code 2; without a city no state is looked up and the
    // area stays empty.
    if (areaCode.isEmpty())
    {
        const int state = aCityID == -1 ? -1 : GetCityStateIDByID(aCityID);
        if (state != -1)
            areaCode = GetStatePhoneCodeByID(state);
    }
    return FormatFullPhoneNumber(aNumber, countryCode, areaCode);
}

QStringList TdmABSData::MakeAddress(const QString& aStreet, const QString& aStreetNo,
                                    int aCountryID, int aStateAreaID, int aCityID)
{
    QString country;
    QString state;
    QString city;
    QString zipCode;
    if (aCountryID != -1)
        country = GetCountryNameByID(aCountryID);
    if (aStateAreaID != -1)
        state = GetStateNameByID(aStateAreaID);
    if (aCityID != -1)
    {
        city = GetCityNameByID(aCityID);
        zipCode = GetCityZIPCodeByID(aCityID);
    }
    QStringList lines;
    // The street line is added even when it is empty, so the result has at least one line; the two
    // others appear only with content. Street "Main", number "5", postal code "8010", city "Graz",
    // state "Styria" and country "Austria" give "Main 5", "8010 Graz" and "Styria, Austria".
    lines << (aStreetNo.isEmpty() ? aStreet : aStreet + ' ' + aStreetNo);
    QString cityLine = city;
    if (!zipCode.isEmpty())
        cityLine = city.isEmpty() ? zipCode : zipCode + ' ' + city;
    QString regionLine = country;
    if (!state.isEmpty())
        regionLine = country.isEmpty() ? state : state + QStringLiteral(", ") + country;
    if (!cityLine.isEmpty())
        lines << cityLine;
    if (!regionLine.isEmpty())
        lines << regionLine;
    return lines;
}

// ---- inserts and updates -----------------------------------------------------

int TdmABSData::AddCity(const QString& aCityName)
{
    EnsureOpen(tblCities);
    tblCities.Append();
    tblCities.FieldByName(QStringLiteral("name")).SetAsString(aCityName);
    tblCities.Post();
    // The id was given by the database during Post, so it can be read only afterwards and before
    // another row is added to the same table.
    return int(tblCities.LastAutoNumber());
}

int TdmABSData::AddState(const QString& aStateName, int aCountryID)
{
    EnsureOpen(tblStates);
    tblStates.Append();
    tblStates.FieldByName(QStringLiteral("name")).SetAsString(aStateName);
    // Without a country the column is left untouched, so the state is stored with an empty
    // reference and not with one to a row -1.
    if (aCountryID != -1)
        tblStates.FieldByName(QStringLiteral("country_id")).SetAsInteger(aCountryID);
    tblStates.Post();
    return int(tblStates.LastAutoNumber());
}

void TdmABSData::AddAddress(const QString& aStreet, int aContactID, int aCityID, int aCountryID,
                            int aStateID, int aType)
{
    EnsureOpen(tblAddresses);
    tblAddresses.Append();
    tblAddresses.FieldByName(QStringLiteral("street")).SetAsString(aStreet);
    const std::pair<const char*, int> references[] = {{"contact_id", aContactID},
                                                      {"city_id", aCityID},
                                                      {"state_area_id", aStateID},
                                                      {"country_id", aCountryID},
                                                      {"item_type_id", aType}};
    // References that are -1 are skipped, so their columns stay empty. The list pairs each column
    // with its argument by hand: the arguments come in another order than the columns, and a
    // mix-up would compile.
    for (const auto& [column, id] : references)
        if (id != -1)
            tblAddresses.FieldByName(QString::fromLatin1(column)).SetAsInteger(id);
    tblAddresses.Post();
}

int TdmABSData::AddNetStuff(const QString& aNetstuff, int aContactID, int aNetStuffID, int aItemID)
{
    EnsureOpen(tblNetstuff);
    tblNetstuff.Append();
    tblNetstuff.FieldByName(QStringLiteral("netitem")).SetAsString(aNetstuff);
    // aNetStuffID and aItemID are ids of types, not of an existing entry: they go into
    // netstuff_type_id and item_type_id.
    const std::pair<const char*, int> references[] = {
        {"contact_id", aContactID}, {"netstuff_type_id", aNetStuffID}, {"item_type_id", aItemID}};
    for (const auto& [column, id] : references)
        if (id != -1)
            tblNetstuff.FieldByName(QString::fromLatin1(column)).SetAsInteger(id);
    tblNetstuff.Post();
    return int(tblNetstuff.LastAutoNumber());
}

void TdmABSData::AddNewTag(const QString& aNewTagName, int aContactID)
{
    if (aNewTagName.isEmpty())
        return;
    EnsureOpen(tblContactCategories);
    // The tag is stored first, because the link to the contact needs its id. The inner block ends
    // the suspension of the tag table before the link table is touched.
    qint64 tagID = -1;
    {
        TControlsSuspension suspended(tblContactCategories);
        tblContactCategories.Append();
        tblContactCategories.FieldByName(QStringLiteral("name")).SetAsString(aNewTagName);
        tblContactCategories.Post();
        tagID = tblContactCategories.LastAutoNumber();
    }
    // Without a contact the new tag simply stands alone, carried by nobody.
    if (aContactID == -1 || tagID <= 0)
        return;
    EnsureOpen(tblContacCatCombo);
    TControlsSuspension suspended(tblContacCatCombo);
    tblContacCatCombo.Append();
    tblContacCatCombo.FieldByName(QStringLiteral("category_id")).SetAsInteger(int(tagID));
    tblContacCatCombo.FieldByName(QStringLiteral("contact_id")).SetAsInteger(aContactID);
    tblContacCatCombo.Post();
}

void TdmABSData::UpdateCityColumn(int aCityID, const char* aColumn, const QVariant& aValue)
{
    if (aCityID == -1)
        return;
    TABSQuery query(&dbZubAbsolute);
    // The column name is a literal from one of the three methods below. The statement goes
    // straight to the database and not through tblCities, so the handlers of that table do not run
    // and its open rows are not updated by this method.
    query.SetSQL(QStringLiteral("UPDATE cities SET %1 = :Value WHERE id = :ID")
                     .arg(QString::fromLatin1(aColumn)));
    query.SetParam(QStringLiteral("Value"), aValue);
    query.SetParam(QStringLiteral("ID"), aCityID);
    query.ExecSQL();
}

void TdmABSData::UpdateCityCountry(int aCityID, int aCountryID)
{
    // -1 means none: stored as an empty reference, never as a row id.
    UpdateCityColumn(aCityID, "country_id", aCountryID == -1 ? QVariant() : QVariant(aCountryID));
}

void TdmABSData::UpdateCityState(int aCityID, int aStateID)
{
    UpdateCityColumn(aCityID, "state_area_id", aStateID == -1 ? QVariant() : QVariant(aStateID));
}

void TdmABSData::UpdateCityZIPCode(int aCityID, const QString& aZIPCode)
{
    // An empty postal code is stored as NULL, like a missing country or state.
    UpdateCityColumn(aCityID, "zip_code", aZIPCode.isEmpty() ? QVariant() : QVariant(aZIPCode));
}

// ---- id caches and defaults ------------------------------------------------

void TdmABSData::GetIDs()
{
    // Takes the table names from the datasets, so SetUpDatasets has to come first, and the lookups
    // need the open database. A type that is missing from its table leaves -1, and no new record
    // is given it as a default.
    const QString phoneTypes = tblPhoneTypes.TableName();
    const QString itemTypes = tblItemTypes.TableName();
    const QString netTypes = tblNetstuffTypes.TableName();
    FFixID = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::FixName));
    FMobileId = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::MobileName));
    FFaxID = GetIDByName(phoneTypes, QString::fromLatin1(TContactsSchema::FaxName));
    FBusinessID = GetIDByName(itemTypes, QString::fromLatin1(TContactsSchema::BusinessName));
    FPrivateID = GetIDByName(itemTypes, QString::fromLatin1(TContactsSchema::PrivateName));
    FEmailID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::EmailName));
    FWebsiteID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::WebsiteName));
    FFTPID = GetIDByName(netTypes, QString::fromLatin1(TContactsSchema::FTPName));
}

void TdmABSData::RefreshOptionsHandler(QObject* /*Sender*/, const QString& aCountryShortCode,
                                       const QString& aCountryPhoneCode,
                                       const QString& aCityPhoneCode)
{
    SetDefaultCountryCity(aCountryShortCode, aCountryPhoneCode, aCityPhoneCode);
}

void TdmABSData::SetDefaultCountryCity(const QString& aCountryShortCode,
                                       const QString& aCountryPhoneCode,
                                       const QString& aCityPhoneCode)
{
    // The short code is tried first because it names one country, while a phone code can belong to
    // several, as 1 does for the United States and Canada. An empty code is not searched for and
    // gives -1.
    FCountryID = GetCountryIDByShortCode(aCountryShortCode);
    if (FCountryID == -1)
        FCountryID = GetCountryIDByPhoneCode(aCountryPhoneCode);
    FCityID = GetCityIDByPhoneCode(aCityPhoneCode);
}

// ---- dataset handlers ---------------------------------------------------------

void TdmABSData::tblContactsCalcFields(TDataset& DataSet)
{
    auto text = [&DataSet](const char* aName)
    { return DataSet.FieldByName(QString::fromLatin1(aName)).AsString(); };
    QString name = text("name");
    if (!text("middlename").isEmpty())
        name = AppendSpaceIfNotEmpty(name) + text("middlename");
    if (!text("lastname").isEmpty())
        name = AppendSpaceIfNotEmpty(name) + text("lastname");
    // Without any part of a name the first filled field of the chain is used: a contact with just
    // the job title "Editor" becomes "Unknown Editor", and one with just the spouse "Ann" becomes
    // "Ann' spouse". The last branch makes sure that the name shown is not empty.
    if (name.isEmpty())
    {
        if (!text("nickname").isEmpty())
            name = text("nickname");
        else if (!text("initials").isEmpty())
            name = text("initials");
        else if (!text("spouse").isEmpty())
            name = text("spouse") + QStringLiteral("' spouse");
        else if (!text("job_title").isEmpty())
            name = QStringLiteral("Unknown ") + text("job_title");
        else if (!text("proffesion").isEmpty())
            name = QStringLiteral("Unknown ") + text("proffesion");
        else
            name = QStringLiteral("Unknown");
    }
    DataSet.FieldByName(QStringLiteral("calc_name")).SetAsString(name);
    DataSet.FieldByName(QStringLiteral("calc_name_wide")).SetAsString(name);
    QString job = text("proffesion");
    // The profession comes before the job title, and the separator is added only when a title
    // follows.
    if (!text("job_title").isEmpty())
        job = AppendCommaIfNotEmpty(job) + text("job_title");
    DataSet.FieldByName(QStringLiteral("calc_job")).SetAsString(job);
    DataSet.FieldByName(QStringLiteral("calc_job_wide")).SetAsString(job);
    DataSet.FieldByName(QStringLiteral("calc_Company")).SetAsString(text("look_Comany_wide"));
}

void TdmABSData::tblNumbersByContactCalcFields(TDataset& DataSet)
{
    const QString countryCode =
        DataSet.FieldByName(QStringLiteral("number_country_phone_code")).AsString();
    QString cityCode = DataSet.FieldByName(QStringLiteral("number_city_phone_code")).AsString();
    // The city's code wins, and the state's code fills in when the city has none, the same order
    // as in GetFullPhoneNumber.
    if (cityCode.isEmpty())
        cityCode = DataSet.FieldByName(QStringLiteral("look_state_phone_code")).AsString();
    TField& phoneCode = DataSet.FieldByName(QStringLiteral("calc_phone_code"));
    phoneCode.SetAsString(cityCode);
    // Country code 43, area code 1 and number 555 give "+43 (1) 555". A missing code drops its
    // sign or brackets along with it.
    const QString country = countryCode.isEmpty() ? QString() : '+' + countryCode;
    const QString area =
        phoneCode.AsString().isEmpty() ? QString() : '(' + phoneCode.AsString() + ')';
    DataSet.FieldByName(QStringLiteral("number_calc"))
        .SetAsString(country + ' ' + area + ' ' +
                     DataSet.FieldByName(QStringLiteral("number")).AsString());
}

void TdmABSData::tblCitiesCalcFields(TDataset& DataSet)
{
    // A city without a code of its own shows the code of its state.
    QString code = DataSet.FieldByName(QStringLiteral("phone_code")).AsString();
    if (code.isEmpty())
        code = DataSet.FieldByName(QStringLiteral("look_phone_code")).AsString();
    DataSet.FieldByName(QStringLiteral("calc_phone_code")).SetAsString(code);
}

void TdmABSData::tblNotesByContactAfterInsert(TDataset& DataSet)
{
    DataSet.FieldByName(QStringLiteral("timestamp")).SetAsDateTime(QDateTime::currentDateTime());
    // Eight characters, within the limit of 10 that SetUpDatasets gives this field.
    DataSet.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("New Note"));
}

void TdmABSData::tblNetstuffByContactNewRecord(TDataset& DataSet)
{
    // The default types are set only when they are known; with -1 the column stays empty for the
    // user to fill.
    if (DefaultNetStuffType() != -1)
        DataSet.FieldByName(QStringLiteral("netstuff_type_id")).SetAsInteger(DefaultNetStuffType());
    if (DefaultItemType() != -1)
        DataSet.FieldByName(QStringLiteral("item_type_id")).SetAsInteger(DefaultItemType());
}

void TdmABSData::tblAddressesByContactNewRecord(TDataset& DataSet)
{
    // A new address starts in the default country and city from the options, which
    // SetDefaultCountryCity has looked up; a default that was not found leaves its column empty.
    if (FCountryID != -1)
        DataSet.FieldByName(QStringLiteral("country_id")).SetAsInteger(FCountryID);
    if (FCityID != -1)
        DataSet.FieldByName(QStringLiteral("city_id")).SetAsInteger(FCityID);
    if (DefaultItemType() != -1)
        DataSet.FieldByName(QStringLiteral("item_type_id")).SetAsInteger(DefaultItemType());
}

void TdmABSData::tblNumbersByContactNewRecord(TDataset& /*DataSet*/)
{
    // The number editor fills a new number.
}

void TdmABSData::tblAddressesByContact_CityIDChange(TField& Sender)
{
    if (FUpdatingState)
        return;
    // Writing the state below makes the state handler run, which would clear the city that was
    // just chosen. The flag makes that handler return at once.
    FUpdatingCity = true;
    try
    {
        // The city's state comes along; no state is an empty reference.
        TDataset& addresses = Sender.DataSet();
        const QVariant state = addresses.FieldByName(QStringLiteral("look_state_by_city")).Value();
        addresses.FieldByName(QStringLiteral("state_area_id")).SetValue(state);
    }
    catch (...)
    {
        // The flag must fall on an error as well; if it stayed up, later changes of the state
        // would no longer clear the city.
        FUpdatingCity = false;
        throw;
    }
    FUpdatingCity = false;
}

void TdmABSData::tblAddressesByContact_StateIDChange(TField& Sender)
{
    if (FUpdatingCity)
        return;
    // Clearing the city makes the city handler run, which would overwrite the newly chosen state
    // with the empty state of no city. The flag keeps it out.
    FUpdatingState = true;
    try
    {
        // Choosing a state clears the city; no city is an empty reference.
        Sender.DataSet().FieldByName(QStringLiteral("city_id")).Clear();
    }
    catch (...)
    {
        FUpdatingState = false;
        throw;
    }
    FUpdatingState = false;
}

void TdmABSData::MarkDataChanged(TDataset& /*DataSet*/)
{
    SetDataChanged(true);
}

void TdmABSData::CancelWithError(TDataset& DataSet, TDataAction& Action, const QString& aHeadline,
                                 const QString& aText)
{
    ShowErrorDialog(QStringLiteral("Database Error"), aHeadline, aText);
    // The user reads the message first, then the edit is dropped together with the values typed
    // in. daAbort tells the dataset not to try again and not to report the error a second time.
    DataSet.Cancel();
    Action = daAbort;
}

// The engine's own message is shown here, since it can name the field; the handlers for editing
// and deleting use a fixed text.
void TdmABSData::GenericPostError(TDataset& DataSet, const EDatabaseError& E, TDataAction& Action)
{
    CancelWithError(DataSet, Action, QStringLiteral("Required Fileds Are Missing"), E.Message());
}

void TdmABSData::GenericEditError(TDataset& DataSet, const EDatabaseError& /*E*/,
                                  TDataAction& Action)
{
    CancelWithError(DataSet, Action, QStringLiteral("Edit Error"),
                    QStringLiteral("Cannot edit a record that has just been changed!"));
}

void TdmABSData::GenericDeleteError(TDataset& DataSet, const EDatabaseError& /*E*/,
                                    TDataAction& Action)
{
    CancelWithError(DataSet, Action, QStringLiteral("Delete Error"),
                    QStringLiteral("Cannot delete a record that has just been changed!"));
}

void TdmABSData::OpenSearchTable()
{
    if (qryCreateSearch.Active())
        qryCreateSearch.Close();
    // The rows are built in the background: the program need not wait for
    // them, and a search waits only until they are in memory.
    FSearchCache->StartRebuild();
    // The search starts over with all rows: an earlier result would refer to the rows from before
    // the rebuild. The rebuild is started before Open, so that the query meets the new rows.
    if (qrySearch.Active())
        qrySearch.Close();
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

// The list names the datasets that show rows tied to a contact; a dataset added later for such
// rows belongs here too. qryTags is among them because it counts the contacts of each tag.
void TdmABSData::DeleteContact(int aContactID)
{
    FDeletes->DeleteContact(aContactID,
                            {&tblContacts, &tblNotes, &tblAddresses, &tblNetstuff, &tblPhoneNumbers,
                             &tblContacCatCombo, &tblNumbersByContact, &tblNetstuffByContact,
                             &tblAddressesByContact, &tblNotesByContact, &qryTagsByContact,
                             &qryRemainingTags, &qryTags});
}

void TdmABSData::DeleteCities(const QString& IDs)
{
    // Phone numbers and addresses refer to a city by city_id, so the datasets of both are handed
    // over, as whole tables and by contact.
    FDeletes->DeleteCities(
        IDs, {&tblPhoneNumbers, &tblAddresses, &tblNumbersByContact, &tblAddressesByContact});
}

void TdmABSData::DeleteCompanies(const QString& IDs)
{
    // Contacts refer to a company by company_id.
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
    // These four depend on a current person, and after the emptying there is none. They are closed
    // with the others but not opened again; OpenContactViewTables opens them when a person is
    // shown.
    const std::vector<TDataset*> currentPerson = {&tblAddressesByContact, &tblNotesByContact,
                                                  &tblNetstuffByContact, &tblNumbersByContact};
    // The work is split into two callbacks, so that the tables can be closed before they are
    // emptied and opened again afterwards. Countries and the type tables are not in the list and
    // stay open throughout.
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
            // The tag queries still hold rows from before the emptying. qryTags is run again,
            // while the two that take a ContactID stay closed for lack of a contact.
            qryRemainingTags.Close();
            qryTagsByContact.Close();
            qryTags.Close();
            qryTags.Open();
        });
}
