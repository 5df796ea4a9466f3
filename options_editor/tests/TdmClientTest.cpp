// The options editor's data module over the real options library and a copy
// of the template database: records, the reference tables and the list files.
#include "TdmClient.h"
#include "TDatasetModel.h"
#include "TEditorTestData.h"
#include "TGridModel.h"
#include "TMemData.h"
#include "TRegistry.h"
#include "ZubOptionsLibrary_Intf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
// This has to be the same key that the options library opens, or SetOption would plant values the
// library never reads.
const QString kOptionsKey = QStringLiteral("\\Software\\Ostrel\\Qor\\");

// Puts one option straight into the registry, so call it before NewClient, which fetches the
// records. A failed ASSERT leaves only this helper; the calling test runs on.
void SetOption(const QString& aName, const QString& aValue)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kOptionsKey, true));
    registry.WriteString(aName, aValue);
}

void AddPhone(TMemData& aPhones, const QString& aChannel, const QVariant& aExtension)
{
    const int row = aPhones.Append();
    aPhones.SetValue(row, aPhones.FieldIndex("channel"), aChannel);
    // U+00E9 lies outside ASCII and takes two bytes in UTF-8, so 200 characters are 400 bytes
    // there. A list file that mixed up characters and bytes would not give this name back whole.
    aPhones.SetValue(row, aPhones.FieldIndex("name"), QString(200, QChar(0x00E9)));
    aPhones.SetValue(row, aPhones.FieldIndex("extension"), aExtension);
    aPhones.SetValue(row, aPhones.FieldIndex("Active"), true);
}
} // namespace

TEST(dmClientTest, FetchesTheRecordsAndOpensTheReferenceTables)
{
    TEditorTestData data;
    auto client = data.NewClient();
    EXPECT_TRUE(data.Errors.isEmpty()) << data.Errors.join("\n").toStdString();
    EXPECT_EQ(client->Common().DataDir(), data.DataDir());
    EXPECT_EQ(client->Manager().PhoneChannelsFileName(), "phones.dat");
    EXPECT_TRUE(client->DatabaseConnected());
    EXPECT_GT(client->tblCountries()->RecordCount(), 0);
    EXPECT_TRUE(client->tblCities()->Active());
    EXPECT_TRUE(client->tblStates()->Active());
    // No list file has been saved yet. Both lists start empty and, as the error check above shows,
    // a file that does not exist is no error.
    EXPECT_TRUE(client->dxMemDataPhones()->IsEmpty());
    EXPECT_TRUE(client->dxMemDataTrunks()->IsEmpty());
}

TEST(dmClientTest, TheFirstSaveCreatesTheDataFolderAndBothListFiles)
{
    // No data folder at all: the database cannot open, the lists still work.
    TEditorTestData data(false);
    auto client = data.NewClient();
    ASSERT_EQ(data.Errors.size(), 1);
    EXPECT_TRUE(data.Errors[0].startsWith(
        "Opening Database: Cannot open database: " + data.DataDir() + "qor.ABS!"))
        << data.Errors[0].toStdString();
    EXPECT_FALSE(client->DatabaseConnected());
    // The null extension is deliberate: it has to come back from the file as null, not as an empty
    // text.
    AddPhone(*client->dxMemDataPhones(), "SIP/201", QVariant());
    client->SetAllROData();
    EXPECT_EQ(data.SetAllDataCalls, 1);
    EXPECT_TRUE(QFileInfo(data.DataDir() + "phones.dat").isFile());
    EXPECT_TRUE(QFileInfo(data.DataDir() + "trunks.dat").isFile());

    // The second client fills its lists from the files just written, which proves the round trip
    // and not just that the files exist.
    auto again = data.NewClient();
    ASSERT_EQ(again->dxMemDataPhones()->RecordCount(), 1);
    EXPECT_TRUE(again->dxMemDataPhones()->Value(0, "extension").isNull());
    EXPECT_EQ(again->dxMemDataPhones()->Value(0, "name").toString(), QString(200, QChar(0x00E9)));
}

TEST(dmClientTest, ListsFollowTheFileNamesOfTheOptions)
{
    TEditorTestData data;
    // The option is set before the client is made, because the client takes the file names from
    // the records it fetches.
    SetOption("PhoneChannelsFileName", "desk phones.dat");
    auto client = data.NewClient();
    AddPhone(*client->dxMemDataPhones(), "SIP/7", "7");
    client->SetAllROData();
    EXPECT_TRUE(QFileInfo(data.DataDir() + "desk phones.dat").isFile());
    EXPECT_FALSE(QFileInfo::exists(data.DataDir() + "phones.dat"));
    // A further client finds the phone again, so loading follows the option just as saving does.
    EXPECT_EQ(data.NewClient()->dxMemDataPhones()->RecordCount(), 1);
}

struct TRefusedName
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* Name;
    const char* FileName;
};

class dmClientRefusedNameTest : public ::testing::TestWithParam<TRefusedName>
{
};

// A refused trunks name costs only the trunks list. It is reported once at loading, while the
// phones list and the records are still saved.
TEST_P(dmClientRefusedNameTest, IsNeitherReadNorWritten)
{
    TEditorTestData data;
    const QString name = QString::fromUtf8(GetParam().FileName);
    SetOption("TrunksFileName", name);
    auto client = data.NewClient();
    ASSERT_EQ(data.Errors.size(), 1);
    EXPECT_TRUE(data.Errors[0].contains("is not a plain file name"))
        << data.Errors[0].toStdString();
    EXPECT_FALSE(client->TrunksWritable());
    EXPECT_TRUE(client->TrunksFile().isEmpty());
    client->SetAllROData();
    EXPECT_EQ(data.SetAllDataCalls, 1) << "the records are stored all the same";
    EXPECT_TRUE(QFileInfo(data.DataDir() + "phones.dat").isFile());
    // DataDir ends with a separator, so adding ".." gives its parent folder, the place where
    // "../trunks.dat" would have landed.
    const QStringList written =
        QDir(QFileInfo(data.DataDir() + "..").absoluteFilePath()).entryList({"*.dat"}, QDir::Files);
    EXPECT_TRUE(written.isEmpty()) << written.join(",").toStdString();
    // Creating the missing folders for "sub/trunks.dat" would leave this one behind.
    EXPECT_FALSE(QFileInfo::exists(data.DataDir() + "sub"));
}

// On Unix-like systems a backslash is an ordinary character in a file name, yet a name containing
// one must be refused as well.
INSTANTIATE_TEST_SUITE_P(Names, dmClientRefusedNameTest,
                         ::testing::Values(TRefusedName{"ParentFolder", "../trunks.dat"},
                                           TRefusedName{"SubFolder", "sub/trunks.dat"},
                                           TRefusedName{"Backslash", "sub\\trunks.dat"},
                                           TRefusedName{"DotDot", ".."},
                                           TRefusedName{"Absolute", "/tmp/trunks.dat"}),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(dmClientTest, AnUnreadableListFileIsReportedAndNeverOverwritten)
{
    TEditorTestData data;
    {
        // The inner block destroys this client before the file is damaged, so that only the client
        // made afterwards meets the short file.
        auto client = data.NewClient();
        AddPhone(*client->dxMemDataPhones(), "SIP/201", "1");
        AddPhone(*client->dxMemDataPhones(), "SIP/202", "2");
        client->SetAllROData();
    }
    const QString phones = data.DataDir() + "phones.dat";
    const QByteArray whole = ReadFile(phones);
    // Cutting five bytes off the end leaves the beginning intact, so the loader has to notice that
    // data is missing.
    const QByteArray truncated = whole.left(whole.size() - 5);
    ASSERT_TRUE(WriteFile(phones, truncated));

    auto client = data.NewClient();
    ASSERT_EQ(data.Errors.size(), 1);
    EXPECT_TRUE(data.Errors[0].startsWith("Loading Lists: Cannot read the phones list " + phones))
        << data.Errors[0].toStdString();
    EXPECT_TRUE(data.Errors[0].contains("The file is kept as it is"));
    EXPECT_FALSE(client->PhonesWritable());
    EXPECT_TRUE(client->TrunksWritable());

    // A trunk is added so that the next save has something new to write: the unreadable phones
    // list must not hold back the trunks list.
    const int trunk = client->dxMemDataTrunks()->Append();
    client->dxMemDataTrunks()->SetValue(trunk, 0, "DAHDI/g1");
    client->SetAllROData();
    EXPECT_EQ(ReadFile(phones), truncated) << "the damaged file is kept byte for byte";
    EXPECT_EQ(data.NewClient()->dxMemDataTrunks()->RecordCount(), 1);
}

struct TFailedSaveCase
{
    // Names the case in the test output; the suite's name generator returns it unchanged.
    const char* Name;
    // Spoils the save of aClient; gives the file whose write fails, if any.
    QString (*Spoil)(TdmClient& aClient, const QString& aDataDir);
};

class dmClientFailedSaveTest : public ::testing::TestWithParam<TFailedSaveCase>
{
};

// A failed save shows the one message of the data folder, with the cause on a
// second line when there is more to say; the records are stored all the same.
TEST_P(dmClientFailedSaveTest, IsReportedAndTheRecordsAreStored)
{
    TEditorTestData data;
    auto client = data.NewClient();
    AddPhone(*client->dxMemDataPhones(), "SIP/201", "1");
    // The login serves as the marker: the last check reads it back through a new client to prove
    // that the records were stored.
    client->Manager().SetLogin("admin");
    // The spoiling comes after the client has loaded, so loading works normally and only the save
    // meets the obstacle.
    const QString failedFile = GetParam().Spoil(*client, data.DataDir());
    // Empties the error list so that the single message expected below can only come from the
    // save.
    data.Errors.clear();
    client->SetAllROData();
    ASSERT_EQ(data.Errors.size(), 1);
    const QStringList lines = data.Errors[0].split('\n');
    EXPECT_EQ(lines[0], "Error: Cannot save data because cannot create direcory: " +
                            client->Common().DataDir());
    // An empty name means that the folder itself could not be made, and the message then has no
    // second line.
    if (failedFile.isEmpty())
        EXPECT_EQ(lines.size(), 1) << data.Errors[0].toStdString();
    else
    {
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[1].startsWith(failedFile + ": ")) << lines[1].toStdString();
        // The 2 counts the colon and the blank after the file name. For a path of 20 characters
        // the line must be longer than 22, so some cause has to follow.
        EXPECT_GT(lines[1].size(), failedFile.size() + 2);
    }
    EXPECT_EQ(data.SetAllDataCalls, 1);
    EXPECT_EQ(data.NewClient()->Manager().Login(), "admin");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, dmClientFailedSaveTest,
    ::testing::Values(TFailedSaveCase{"DataFolderCannotBeMade",
                                      [](TdmClient& aClient, const QString& aDataDir)
                                      {
                                          // A plain file stands where a parent folder should.
                                          QFile blocker(aDataDir + "blocker");
                                          // Opening for writing is what creates the file; it
                                          // closes when the lambda returns.
                                          EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
                                          aClient.Common().SetDataDir(aDataDir + "blocker/data/");
                                          return QString();
                                      }},
                      TFailedSaveCase{"ListFileCannotBeWritten",
                                      [](TdmClient&, const QString& aDataDir)
                                      {
                                          // A folder stands where the phones list goes.
                                          EXPECT_TRUE(QDir().mkpath(aDataDir + "phones.dat"));
                                          return aDataDir + "phones.dat";
                                      }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(dmClientTest, AnEmptyDataFolderSavesNoListButStoresTheRecords)
{
    TEditorTestData data;
    auto client = data.NewClient();
    // The folder is emptied after loading, so only the save sees a client without a data folder.
    client->Common().SetDataDir(QString());
    AddPhone(*client->dxMemDataPhones(), "SIP/201", "1");
    client->Manager().SetLogin("admin");
    client->SetAllROData();
    EXPECT_EQ(data.SetAllDataCalls, 1);
    // The folder used at loading must not serve as a fallback for the lists.
    EXPECT_FALSE(QFileInfo::exists(data.DataDir() + "phones.dat"));
    EXPECT_EQ(data.NewClient()->Manager().Login(), "admin");
}

TEST(dmClientTest, APingIntervalOfZeroReadsBackAs5000)
{
    TEditorTestData data;
    {
        auto client = data.NewClient();
        // The service stores the 0 as given and applies its floor on reading: the larger of 5000
        // and 0 is 5000. An absent value would read as 60000, so the result also proves that the 0
        // was stored.
        client->Manager().SetPingInterval(0);
        client->SetAllROData();
    }
    EXPECT_EQ(data.NewClient()->Manager().PingInterval(), 5000);
}

// SetAllROData is not called here: edits made through the grid reach the database by themselves.
// Separate clients check what is really stored.
TEST(dmClientTest, CityEditsGoStraightIntoTheDatabase)
{
    TEditorTestData data;
    const QStringList fields = {"name", "phone_code", "zip_code", "country_id"};
    // Builds the grid over the cities table. The grid columns stand in the order of the fields: 0
    // name, 1 phone code, 2 zip code, 3 country, the last one showing names from the countries
    // table. Declare the grid after its client, so that it is destroyed first.
    const auto gridOf = [&fields](TdmClient& aClient)
    {
        auto* source = new TDatasetModel(aClient.tblCities(), &aClient);
        source->SetColumns(fields);
        return std::make_unique<TGridModel>(
            source,
            QList<TGridModel::TColumn>{
                {"Name"}, {"Phone"}, {"Zip"}, {"Country", false, aClient.tblCountries()}},
            false);
    };
    QVariant countryId;
    {
        auto client = data.NewClient();
        auto grid = gridOf(*client);
        // Takes the id from the current record of the countries table; the check of the displayed
        // name below reads that same record.
        countryId = client->tblCountries()->FieldByName("id").Value();
        ASSERT_TRUE(grid->insertRows(0, 1));
        EXPECT_TRUE(grid->setData(grid->index(0, 1), "089"));
        EXPECT_TRUE(grid->setData(grid->index(0, 3), countryId));
        EXPECT_EQ(data.NewClient()->tblCities()->RecordCount(), 0)
            << "not stored before it has its name";
        // The name is filled in last on purpose: it is the value that the new row was waiting for
        // before it could be stored.
        EXPECT_TRUE(grid->setData(grid->index(0, 0), QString::fromUtf8("München")));
        EXPECT_EQ(grid->index(0, 3).data().toString(),
                  client->tblCountries()->FieldByName("name").AsString());
        // Eleven characters are refused for the zip code and LastError gives a reason. The zip
        // code read back later is still null, so nothing of the refused text was kept.
        EXPECT_FALSE(grid->setData(grid->index(0, 2), QString(11, '1')));
        EXPECT_FALSE(grid->LastError().isEmpty());
        // A stored city cannot lose its name: the empty text is refused, and the old name is found
        // again below.
        EXPECT_FALSE(grid->setData(grid->index(0, 0), QString()));
    }
    auto client = data.NewClient();
    auto grid = gridOf(*client);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->Value(0, "name").toString(), QString::fromUtf8("München"));
    EXPECT_EQ(grid->Value(0, "phone_code").toString(), "089");
    EXPECT_EQ(grid->Value(0, "country_id"), countryId);
    EXPECT_TRUE(grid->Value(0, "zip_code").isNull());
    // Removing a row also takes effect at once, as the new client's count of 0 confirms.
    ASSERT_TRUE(grid->removeRows(0, 1));
    EXPECT_EQ(data.NewClient()->tblCities()->RecordCount(), 0);
}
