#include "TReportsExport.h"

#include "EDatabaseError.h"
#include "TABSTransaction.h"
#include "uContactName.h"
#include "uPhoneText.h"
#include "uZubUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

namespace
{
// Widths of the reports columns that the export cuts its texts to.
constexpr int cNameSize = 20;
constexpr int cLastNameSize = 30;
constexpr int cJobTitleSize = 30;
constexpr int cCompanyNameSize = 50;
constexpr int cNumberSize = 30;

// How long the rows written go into one transaction.
constexpr qint64 cBatchMilliseconds = 250;

// The contacts database, read: only the columns the export copies, so the
// pictures of the contacts stay on disk.
const char* const cContactsSQL =
    "SELECT id, name, lastname, job_title, company_id, middlename, nickname, initials, spouse, "
    "proffesion FROM contacts ORDER BY id";
const char* const cCompanySQL = "SELECT id, name FROM companies WHERE id = :id";
const char* const cNumbersSQL =
    "SELECT id, number, extension, contact_id, city_id, country_id, item_type_id, "
    "phone_type_id FROM phone_numbers WHERE contact_id = :contact_id ORDER BY id";

// The reports database, searched. Rows are compared without regard to case;
// a row is adopted by name or number only while no contacts-database row
// owns it (qor_id empty), so two people of the same name never share a row.
const char* const cContactByQorID = "SELECT id FROM contacts WHERE qor_id = :qor_id ORDER BY id";
const char* const cContactByName =
    "SELECT id FROM contacts WHERE qor_id IS NULL"
    " AND lower(coalesce(name, '')) = lower(:name)"
    " AND lower(coalesce(lastname, '')) = lower(:lastname) ORDER BY id";
const char* const cCompanyByQorID = "SELECT id FROM companies WHERE qor_id = :qor_id ORDER BY id";
const char* const cCompanyByName = "SELECT id FROM companies WHERE qor_id IS NULL"
                                   " AND lower(coalesce(name, '')) = lower(:name) ORDER BY id";
// A number copied before: its own id in the contacts database and the text.
const char* const cNumberByQorID = "SELECT id FROM phone_numbers WHERE qor_id = :qor_id"
                                   " AND lower(coalesce(number, '')) = lower(:number) ORDER BY id";
const char* const cNumberByContact =
    "SELECT id FROM phone_numbers WHERE qor_id IS NULL AND contact_id = :contact_id"
    " AND lower(coalesce(number, '')) = lower(:number) ORDER BY id";

// FindID when the reports database could not be searched: the row is then
// left alone rather than added a second time.
constexpr int cLookupFailed = -2;

// An id column's value; -1 when empty or not a number.
int IdOf(const TField& aField)
{
    const QVariant value = aField.Value();
    if (value.isNull())
        return -1;
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok ? id : -1;
}

// Bound texts are never null, so an empty text matches an empty column.
QString Text(const QString& aText)
{
    return aText.isNull() ? QStringLiteral("") : aText;
}

void CopyIfSet(const TField& aFrom, TField& aTo)
{
    if (!aFrom.IsNull())
        aTo.SetValue(aFrom.Value());
}
} // namespace

TReportsExport::TReportsExport(TSource aSource, const QString& aDataDir)
    : tblContacts(&absDBReports), tblCompanies(&absDBReports), tblPhoneNumbers(&absDBReports),
      FSource(std::move(aSource)), FDataDir(aDataDir), qryLookup(&absDBReports)
{
    // No index order: rows stay in id order, which RowOfID relies on.
    tblContacts.SetTableName("contacts");
    tblCompanies.SetTableName("companies");
    tblPhoneNumbers.SetTableName("phone_numbers");
}

TReportsExport::~TReportsExport()
{
    CloseTables();
    absDBReports.Close();
}

QString TReportsExport::GetReportsDBName()
{
    return QStringLiteral("QORCDR.ABS");
}

QString TReportsExport::GetReportsDBPath() const
{
    if (FDataDir.isEmpty() || FDataDir.endsWith('/'))
        return FDataDir;
    return FDataDir + '/';
}

QString TReportsExport::GetReportsDBFullName() const
{
    return GetReportsDBPath() + GetReportsDBName();
}

bool TReportsExport::OpenReportsDatabase()
{
    if (absDBReports.Connected())
        return true;
    try
    {
        // Without a data folder the name would point into the current folder.
        if (FDataDir.isEmpty())
            throw std::runtime_error("no data folder");
        absDBReports.SetFileName(GetReportsDBFullName());
        absDBReports.SetDatabaseName(GetReportsDBName());
        // The reports file belongs to the reports program: never made here.
        absDBReports.SetCreateIfMissing(false);
        absDBReports.Open();
    }
    catch (const std::exception&)
    {
    }
    if (!absDBReports.Connected() && OnError)
        OnError("Opening Database", "Cannot open database: " + GetReportsDBFullName() + "!");
    return absDBReports.Connected();
}

bool TReportsExport::CloseReportsDatabase()
{
    if (!absDBReports.Connected())
        return true;
    try
    {
        absDBReports.Close();
    }
    catch (const std::exception&)
    {
    }
    if (absDBReports.Connected() && OnError)
        OnError("Closing Database", "Cannot close database: " + GetReportsDBFullName() + "!");
    return !absDBReports.Connected();
}

bool TReportsExport::OpenTables()
{
    try
    {
        return OpenTablesInternal();
    }
    catch (const std::exception&)
    {
        CloseReportsDatabase();
        return false;
    }
}

bool TReportsExport::OpenTablesInternal()
{
    bool allOpen = true;
    for (TABSTable* table : {&tblContacts, &tblCompanies, &tblPhoneNumbers})
        allOpen = EnsureOpen(*table) && allOpen;
    return allOpen;
}

bool TReportsExport::CloseTables()
{
    bool allClosed = true;
    for (TDataset* dataset : std::initializer_list<TDataset*>{&tblContacts, &tblCompanies,
                                                              &tblPhoneNumbers, &qryLookup})
    {
        try
        {
            dataset->Close();
        }
        catch (const std::exception&)
        {
        }
        allClosed = allClosed && !dataset->Active();
    }
    return allClosed;
}

bool TReportsExport::ExportContacts(TProgress* aProgress)
{
    // The window lives only as long as this call.
    struct TProgressScope
    {
        TProgress*& Progress;
        ~TProgressScope() { Progress = nullptr; }
    } scope{FProgress};
    FProgress = aProgress;
    if (!FSource.Contacts || !FSource.Companies || !FSource.Numbers)
        return false;
    TABSQuery& contacts = *FSource.Contacts;
    if (!OpenSource(contacts, cContactsSQL, {}))
        return false;
    if (contacts.IsEmpty())
        return true;
    // Each phase (the contacts, a contact's company, its numbers) gives the
    // bar its own range, from 1 to its row count, and steps it to the row's
    // position plus one.
    SetLimits(contacts.RecordCount());
    // The rows of about a quarter of a second are one write of the file: a
    // write per row would wait for the disk every time, a single one would
    // keep other programs out of the file for the whole export.
    std::unique_ptr<TABSTransaction> batch;
    QElapsedTimer batchTime;
    int position = 0;
    for (contacts.First(); !contacts.Eof(); contacts.Next())
    {
        ++position;
        const QString name = ExportedName(contacts);
        const QString lastName = contacts.FieldByName("lastname").AsString();
        const QString jobTitle = contacts.FieldByName("job_title").AsString();
        const int contactID = IdOf(contacts.FieldByName("id"));
        const int companyID = IdOf(contacts.FieldByName("company_id"));

        if (!batch)
        {
            batch = StartBatch();
            batchTime.start();
        }
        const int reportContactID = ExportContact(name, lastName, jobTitle, contactID, companyID);
        if (reportContactID >= 0)
        {
            ExportPhoneNumbers(reportContactID, contactID);
            ProcessMessages();
        }
        if (batch && batchTime.elapsed() >= cBatchMilliseconds)
            EndBatch(std::move(batch));
        Tell("Updating contacts\n" + name + " : " + lastName);
        StepTo(position);
        ProcessMessages();
    }
    EndBatch(std::move(batch));
    return true;
}

QString TReportsExport::ExportedName(const TDataset& aContact)
{
    auto text = [&aContact](const char* aName)
    { return aContact.FieldByName(QString::fromLatin1(aName)).AsString(); };
    const QString name = text("name");
    if (!name.isEmpty())
        return name;
    // The reports database needs a first name: a person without one goes
    // under what the contacts window shows in its place, the last name
    // staying in its own column.
    return ContactDisplayName(QString(), text("middlename"), QString(), text("nickname"), QString(),
                              text("initials"), text("spouse"), text("job_title"),
                              text("proffesion"));
}

std::unique_ptr<TABSTransaction> TReportsExport::StartBatch()
{
    // Without the lock (another program holds it too long) the rows are
    // written one by one.
    if (!absDBReports.Connected())
        return nullptr;
    try
    {
        return std::make_unique<TABSTransaction>(absDBReports);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

void TReportsExport::EndBatch(std::unique_ptr<TABSTransaction> aBatch)
{
    if (!aBatch)
        return;
    try
    {
        aBatch->Commit();
    }
    catch (const std::exception&)
    {
        // Rolled back: the tables must not keep rows the file lost.
        aBatch.reset();
        for (TABSTable* table : {&tblContacts, &tblCompanies, &tblPhoneNumbers})
            if (table->Active())
                table->Refresh();
    }
}

int TReportsExport::ExportContact(const QString& aName, const QString& aLastName,
                                  const QString& aJobTitle, int aContactID, int aCompanyID)
{
    const QString name = TruncateString(aName, cNameSize);
    const QString lastName = TruncateString(aLastName, cLastNameSize);
    const QString jobTitle = TruncateString(aJobTitle, cJobTitleSize);
    if (!EnsureOpen(tblContacts))
        return -1;

    // The company first, so the contact row is written in one go.
    const int reportCompanyID = ExportCompany(aCompanyID);

    int id = FindID(cContactByQorID, {{"qor_id", aContactID}});
    if (id == -1)
        id = FindID(cContactByName, {{"name", Text(name)}, {"lastname", Text(lastName)}});
    if (id == cLookupFailed)
        return -1;
    try
    {
        EditOrAppend(tblContacts, id);
        tblContacts.FieldByName("name").SetAsString(name);
        tblContacts.FieldByName("lastname").SetAsString(lastName);
        tblContacts.FieldByName("job_title").SetAsString(jobTitle);
        tblContacts.FieldByName("qor_id").SetAsInteger(aContactID);
        // Without a company the row keeps what it held.
        if (reportCompanyID >= 0)
            tblContacts.FieldByName("company_id").SetAsInteger(reportCompanyID);
        if (aCompanyID >= 0)
            tblContacts.FieldByName("qor_company_id").SetAsInteger(aCompanyID);
    }
    catch (const std::exception&)
    {
        tblContacts.Cancel();
        return -1;
    }
    return PostRow(tblContacts);
}

int TReportsExport::ExportCompany(int aCompanyID)
{
    TABSQuery& companies = *FSource.Companies;
    if (!OpenSource(companies, cCompanySQL, {{"id", aCompanyID}}))
        return -1;
    if (companies.IsEmpty())
        return -1;
    SetLimits(companies.RecordCount());
    if (!EnsureOpen(tblCompanies))
        return -1;

    const QString name = TruncateString(companies.FieldByName("name").AsString(), cCompanyNameSize);
    int id = FindID(cCompanyByQorID, {{"qor_id", aCompanyID}});
    if (id == -1)
        id = FindID(cCompanyByName, {{"name", Text(name)}});
    if (id == cLookupFailed)
        return -1;
    int result = -1;
    try
    {
        EditOrAppend(tblCompanies, id);
        tblCompanies.FieldByName("qor_id").SetAsInteger(aCompanyID);
        tblCompanies.FieldByName("name").SetAsString(name);
        Tell("Updating companies\n" + name);
        result = PostRow(tblCompanies);
    }
    catch (const std::exception&)
    {
        tblCompanies.Cancel();
    }
    StepTo(1);
    ProcessMessages();
    return result;
}

bool TReportsExport::ExportPhoneNumbers(int aReportContactID, int aContactID)
{
    TABSQuery& numbers = *FSource.Numbers;
    if (!OpenSource(numbers, cNumbersSQL, {{"contact_id", aContactID}}))
        return false;
    if (numbers.IsEmpty())
        return true;
    SetLimits(numbers.RecordCount());
    if (!EnsureOpen(tblPhoneNumbers))
        return false;

    bool result = true;
    int position = 0;
    for (numbers.First(); !numbers.Eof(); numbers.Next())
    {
        ++position;
        const QString number = numbers.FieldByName("number").AsString();
        const QString fullNumber =
            FSource.FullPhoneNumber
                ? FSource.FullPhoneNumber(number, IdOf(numbers.FieldByName("country_id")),
                                          IdOf(numbers.FieldByName("city_id")))
                : number;
        const QString cutNumber = TruncateString(fullNumber, cNumberSize);
        const QString localNumber = StripCountryAndAreaCode(fullNumber);
        const int numberID = IdOf(numbers.FieldByName("id"));

        // The full form first, then the local form a row of the reports
        // database's own may still carry; each by the number's own id, then
        // among the unlinked numbers of the same reports contact.
        int id = -1;
        for (const QString& candidate : {cutNumber, localNumber})
        {
            if (id == -1)
                id = FindID(cNumberByQorID, {{"qor_id", numberID}, {"number", Text(candidate)}});
            if (id == -1)
                id = FindID(cNumberByContact,
                            {{"contact_id", aReportContactID}, {"number", Text(candidate)}});
        }
        if (id == cLookupFailed)
        {
            result = false;
            StepTo(position);
            continue;
        }
        try
        {
            EditOrAppend(tblPhoneNumbers, id);
            if (aReportContactID >= 0)
                tblPhoneNumbers.FieldByName("contact_id").SetAsInteger(aReportContactID);
            CopyIfSet(numbers.FieldByName("id"), tblPhoneNumbers.FieldByName("qor_id"));
            CopyIfSet(numbers.FieldByName("contact_id"),
                      tblPhoneNumbers.FieldByName("qor_contact_id"));
            CopyIfSet(numbers.FieldByName("phone_type_id"),
                      tblPhoneNumbers.FieldByName("phone_type_id"));
            CopyIfSet(numbers.FieldByName("item_type_id"),
                      tblPhoneNumbers.FieldByName("item_type_id"));
            tblPhoneNumbers.FieldByName("number").SetAsString(cutNumber);
            tblPhoneNumbers.FieldByName("extension")
                .SetAsString(numbers.FieldByName("extension").AsString());
            Tell("Updating phone numbers\n" + fullNumber);
            ProcessMessages();
            if (PostRow(tblPhoneNumbers) < 0)
                result = false;
        }
        catch (const std::exception&)
        {
            tblPhoneNumbers.Cancel();
            result = false;
        }
        StepTo(position);
        ProcessMessages();
    }
    return result;
}

void TReportsExport::SetLimits(int aRowCount)
{
    if (FProgress)
        FProgress->SetLimits(1, aRowCount);
}

void TReportsExport::StepTo(int aRowPosition)
{
    if (FProgress)
        FProgress->StepTo(aRowPosition + 1);
}

bool TReportsExport::OpenSource(TABSQuery& aQuery, const char* aSQL, const QVariantMap& aParams)
{
    try
    {
        aQuery.Close();
        aQuery.SetSQL(QString::fromLatin1(aSQL));
        for (auto param = aParams.cbegin(); param != aParams.cend(); ++param)
            aQuery.SetParam(param.key(), param.value());
        aQuery.Open();
        return true;
    }
    catch (const std::exception&)
    {
        aQuery.Close();
        return false;
    }
}

int TReportsExport::FindID(const char* aSQL, const QVariantMap& aParams)
{
    if (!OpenSource(qryLookup, aSQL, aParams))
        return cLookupFailed;
    const int id = qryLookup.IsEmpty() ? -1 : IdOf(qryLookup.Fields(0));
    qryLookup.Close();
    return id;
}

int TReportsExport::RowOfID(const TABSTable& aTable, int aID)
{
    // The tables keep row-id order (no index is set) and a row's id is its
    // row id, so the row is found without reading every one.
    int low = 0;
    int high = aTable.RecordCount() - 1;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        const qint64 rowID = aTable.RowId(middle);
        if (rowID == aID)
            return middle;
        if (rowID < aID)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

void TReportsExport::EditOrAppend(TABSTable& aTable, int aID)
{
    if (aID >= 0)
    {
        int row = RowOfID(aTable, aID);
        if (row < 0)
        {
            // Another program may have added the row since the table was read.
            aTable.Refresh();
            row = RowOfID(aTable, aID);
        }
        if (row >= 0)
        {
            aTable.SetCurrentRow(row);
            aTable.Edit();
            return;
        }
    }
    aTable.Append();
}

int TReportsExport::PostRow(TABSTable& aTable)
{
    const bool inserting = aTable.State() == dsInsert;
    try
    {
        aTable.Post();
    }
    catch (const std::exception&)
    {
        aTable.Cancel();
        return -1;
    }
    return inserting ? int(aTable.LastAutoNumber()) : IdOf(aTable.FieldByName("id"));
}

bool TReportsExport::EnsureOpen(TABSTable& aTable)
{
    try
    {
        if (!aTable.Active())
            aTable.Open();
    }
    catch (const std::exception&)
    {
    }
    return aTable.Active();
}

void TReportsExport::Tell(const QString& aMessage)
{
    if (FProgress)
        FProgress->UpdateMessage(aMessage);
}

void TReportsExport::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
