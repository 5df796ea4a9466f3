/*
 * Loads and stores what the options window edits: the option records through FOptions, three
 * database tables, and two lists kept as files in the data folder. The records are fetched first,
 * because they supply the folder, the database name and the list file names that the later steps
 * use. Database and list failures handled here go to the reporter and the start continues, while
 * errors from FOptions pass through to the caller. Loading also sets a writable flag per list, and
 * SaveLists obeys it.
 */
#include "TdmClient.h"

#include "EDatabaseError.h"
#include "SpecialFolders.h"
#include "TMemData.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uPrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace
{
QList<TMemDataField> TrunkFields()
{
    return {{"channel", mfkString, 20}, {"name", mfkWideString, 200}, {"Active", mfkBoolean, 0}};
}

QList<TMemDataField> PhoneFields()
{
    return {{"channel", mfkString, 20},
            {"name", mfkWideString, 200},
            {"extension", mfkString, 20},
            {"Active", mfkBoolean, 0}};
}

// An empty program folder leaves the current folder alone, and so does one that is current
// already.
void MakeProgramFolderCurrent()
{
    const QString programDir = GetProgramDir();
    if (!programDir.isEmpty() && QDir::current() != QDir(programDir))
        QDir::setCurrent(programDir);
}
} // namespace

// FSettings is declared before FOptions, so it is filled first and FOptions can read from it;
// aSettings has been moved from by then.
TdmClient::TdmClient(TSettings aSettings, QObject* aParent)
    : QObject(aParent), FSettings(std::move(aSettings)),
      FOptions(FSettings.LibraryFolder, FSettings.Options)
{
    FCountries = std::make_unique<TABSTable>(&FDatabase);
    FCountries->SetTableName(QStringLiteral("countries"));
    FCities = std::make_unique<TABSTable>(&FDatabase);
    FCities->SetTableName(QStringLiteral("cities"));
    FStates = std::make_unique<TABSTable>(&FDatabase);
    FStates->SetTableName(QStringLiteral("states_areas"));
    FTrunks = new TMemData(TrunkFields(), this);
    FPhones = new TMemData(PhoneFields(), this);
    DataModuleCreate();
}

TdmClient::~TdmClient()
{
    CloseDatabase();
}

void TdmClient::ReportError(const QString& aTitle, const QString& aHeadline,
                            const QString& aMessage)
{
    if (FSettings.Reporter)
        FSettings.Reporter(aTitle, aHeadline, aMessage);
}

void TdmClient::DataModuleCreate()
{
    MakeProgramFolderCurrent();
    FOptions.FetchAll();
    OpenDatabase();
    // Needs no check of the line before: OpenTables returns at once when the database is not
    // connected.
    OpenTables();
    // Loaded whatever became of the database: a list left unloaded would
    // overwrite its file with nothing at close.
    LoadLists();
}

bool TdmClient::OpenDatabase()
{
    // Joined without a separator, so the data folder has to end with one. The list files are
    // joined in the same way.
    const QString fileName = Common().DataDir() + Common().DatabaseName();
    FDatabase.SetFileName(fileName);
    FDatabase.SetDatabaseName(Common().DatabaseName());
    try
    {
        // A name that names no file must not make an empty database.
        if (Common().DatabaseName().isEmpty())
            throw EDatabaseError(QStringLiteral("No database name"));
        FDatabase.Open();
    }
    catch (const std::exception&)
    {
        ReportError(QStringLiteral("Error"), QStringLiteral("Opening Database"),
                    QStringLiteral("Cannot open database") + ": " + fileName + "!");
    }
    return DatabaseConnected();
}

bool TdmClient::OpenTables()
{
    if (!FDatabase.Connected())
        return false;
    bool allOpen = true;
    // Each table has its own try, so one that fails is reported and the next is still opened.
    for (TABSTable* table : {FCountries.get(), FCities.get(), FStates.get()})
    {
        try
        {
            table->Open();
        }
        catch (const EDatabaseError& e)
        {
            // Reported, and the start goes on, so the lists are still loaded.
            allOpen = false;
            ReportError(
                QStringLiteral("Error"), QStringLiteral("Opening Database"),
                QStringLiteral("Cannot open table %1: %2").arg(table->TableName(), e.Message()));
        }
    }
    return allOpen;
}

// "phones.dat" passes; "sub/phones.dat" and "../phones.dat" do not. Two dots are refused wherever
// they stand, so "a..b" fails as well.
bool TdmClient::IsPlainFileName(const QString& aName)
{
    return !aName.isEmpty() && !aName.contains('/') && !aName.contains('\\') &&
           !aName.contains(QStringLiteral("..")) && !aName.contains(QChar(0));
}

// With an empty data folder the bare name would point into the current folder, so an empty path is
// returned instead.
QString TdmClient::ListFile(const QString& aName) const
{
    if (Common().DataDir().isEmpty() || !IsPlainFileName(aName))
        return {};
    return Common().DataDir() + aName;
}

QString TdmClient::PhonesFile() const
{
    return ListFile(Manager().PhoneChannelsFileName());
}

QString TdmClient::TrunksFile() const
{
    return ListFile(Manager().TrunksFileName());
}

void TdmClient::LoadList(TMemData* aList, const QString& aWhat, const QString& aName,
                         bool& aWritable)
{
    // Cleared first, so that each early return and a failed read leave the list's file protected
    // from saving.
    aWritable = false;
    if (Common().DataDir().isEmpty())
        return;
    if (!IsPlainFileName(aName))
    {
        ReportError(QStringLiteral("Error"), QStringLiteral("Loading Lists"),
                    QStringLiteral("The %1 list file name \"%2\" is not a plain file name in the "
                                   "data folder. The list is neither read nor saved.")
                        .arg(aWhat, aName));
        return;
    }
    const QString file = Common().DataDir() + aName;
    if (!QFileInfo::exists(file))
    {
        // A missing file is no error: the list starts empty and the first save may create the
        // file.
        aWritable = true;
        return;
    }
    try
    {
        aList->LoadFromFile(file);
        // Reached only when the whole read succeeded, since an exception skips it.
        aWritable = true;
    }
    catch (const EMemDataError& e)
    {
        ReportError(QStringLiteral("Error"), QStringLiteral("Loading Lists"),
                    QStringLiteral("Cannot read the %1 list %2: %3\r\nThe file is kept as it is; "
                                   "changes to this list will not be saved.")
                        .arg(aWhat, file, e.Message()));
    }
}

void TdmClient::LoadLists()
{
    LoadList(FPhones, QStringLiteral("phones"), Manager().PhoneChannelsFileName(), FPhonesWritable);
    LoadList(FTrunks, QStringLiteral("trunks"), Manager().TrunksFileName(), FTrunksWritable);
}

QString TdmClient::CannotSaveMessage() const
{
    return QStringLiteral("Cannot save data because cannot create direcory: ") + Common().DataDir();
}

// Catches the list's error here, so that SaveLists can go on to the other list and the records can
// still be stored.
void TdmClient::SaveList(TMemData* aList, const QString& aFile)
{
    try
    {
        aList->SaveToFile(aFile);
    }
    catch (const EMemDataError& e)
    {
        // The message every failed save shows, then what went wrong.
        ReportError(QStringLiteral("Error"), QStringLiteral("Error"),
                    CannotSaveMessage() + QStringLiteral("\n%1: %2").arg(aFile, e.Message()));
    }
}

void TdmClient::SaveLists()
{
    const QString dataDir = Common().DataDir();
    if (dataDir.isEmpty())
        return;
    // Both files need the folder, so a failure gives one report and neither list is tried.
    if (!MakePrivatePath(dataDir))
    {
        ReportError(QStringLiteral("Error"), QStringLiteral("Error"), CannotSaveMessage());
        return;
    }
    // Each file is replaced whole or not at all; one failing does not stop the other.
    if (FPhonesWritable)
        SaveList(FPhones, PhonesFile());
    if (FTrunksWritable)
        SaveList(FTrunks, TrunksFile());
}

// The lists go first: when StoreRecords raises an error they are already on disk, and a caller can
// repeat StoreRecords alone.
void TdmClient::SetAllROData()
{
    SaveLists();
    StoreRecords();
}

void TdmClient::StoreRecords()
{
    FOptions.SaveAll();
}

bool TdmClient::CloseDatabase()
{
    FDatabase.Close();
    return true;
}
