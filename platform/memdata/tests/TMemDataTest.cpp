// The in-memory list tables: editing, the record number, the model the grids
// use, and the round trip through list files.
#include "TMemData.h"
#include "TMemDataModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The order here fixes the field indexes 0 to 3 that the tests pass to SetValue, and the sizes 20
// and 200 are the limits that the refused values overstep by one.
QList<TMemDataField> PhoneFields()
{
    return {{"channel", mfkString, 20},
            {"name", mfkWideString, 200},
            {"extension", mfkString, 20},
            {"Active", mfkBoolean, 0}};
}

// The calculated RecId comes first, so each stored field stands one column further right than its
// index in PhoneFields.
QList<TMemDataModel::TColumn> PhoneColumns()
{
    return {{"No", "RecId"},
            {"Channel", "channel"},
            {"Name", "name"},
            {"Extension", "extension"},
            {"Active", "Active"}};
}

// Writes by index, so aData must have been built with PhoneFields or the same field order. A null
// aExtension stands for a field without a value.
void AddPhone(TMemData& aData, const QString& aChannel, const QString& aName,
              const QVariant& aExtension, bool aActive)
{
    const int row = aData.Append();
    aData.SetValue(row, 0, aChannel);
    aData.SetValue(row, 1, aName);
    aData.SetValue(row, 2, aExtension);
    aData.SetValue(row, 3, aActive);
}
} // namespace

TEST(MemDataTest, RecordsRoundTripThroughTheirFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("phones.dat");
    // 199 Cyrillic letters and a euro sign fill the name to exactly its 200 characters. U+0416 is
    // not in Windows-1252, so the text survives only if wide fields are stored without that code
    // page.
    const QString wideName = QString(199, QChar(0x0416)) + QChar(0x20AC);
    TMemData phones(PhoneFields());
    AddPhone(phones, "SIP/201", QString::fromUtf8("Empfang Müller"), QVariant(), true);
    AddPhone(phones, "SIP/202", wideName, "22", false);
    phones.SaveToFile(file);

    TMemData loaded(PhoneFields());
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.RecordCount(), 2);
    EXPECT_EQ(loaded.Value(0, "channel").toString(), "SIP/201");
    EXPECT_EQ(loaded.Value(0, "name").toString(), QString::fromUtf8("Empfang Müller"));
    EXPECT_TRUE(loaded.Value(0, "extension").isNull()) << "an empty extension stays empty";
    EXPECT_TRUE(loaded.Value(0, "Active").toBool());
    EXPECT_EQ(loaded.Value(1, "name").toString(), wideName);
    EXPECT_EQ(loaded.Value(1, "extension").toString(), "22");
    EXPECT_FALSE(loaded.Value(1, "Active").toBool());
    // Record numbers count from 1, so row 1 carries number 2.
    EXPECT_EQ(loaded.Value(1, "RecId").toInt(), 2);

    // Written again, the file is the same byte for byte.
    const QString again = dir.filePath("again.dat");
    loaded.SaveToFile(again);
    QFile first(file), second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), second.readAll());
}

TEST(MemDataTest, AFileWithAnUnknownFieldLoadsTheKnownOnes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("trunks.dat");
    // A file written by a table with one more field than ours.
    TMemData wider({{"channel", mfkString, 20},
                    {"comment", mfkWideString, 50},
                    {"name", mfkWideString, 200},
                    {"Active", mfkBoolean, 0}});
    const int row = wider.Append();
    wider.SetValue(row, 0, "DAHDI/g1");
    // The unknown field stands between two known ones on purpose: a reader that failed to step
    // over its value would misread the name and the flag behind it.
    wider.SetValue(row, 1, "not ours");
    wider.SetValue(row, 2, "Line 1");
    wider.SetValue(row, 3, true);
    wider.SaveToFile(file);

    TMemData trunks(
        {{"channel", mfkString, 20}, {"name", mfkWideString, 200}, {"Active", mfkBoolean, 0}});
    trunks.LoadFromFile(file);
    ASSERT_EQ(trunks.RecordCount(), 1);
    EXPECT_EQ(trunks.Records()[0], TMemDataRecord({"DAHDI/g1", "Line 1", true}));
}

TEST(MemDataTest, ATruncatedFileLeavesTheTableAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("phones.dat");
    TMemData phones(PhoneFields());
    AddPhone(phones, "SIP/201", "Desk", "1", true);
    phones.SaveToFile(file);
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // Only the tail is cut off, so the beginning of the file still reads as it was written.
    ASSERT_TRUE(damaged.resize(damaged.size() - 3));
    damaged.close();

    TMemData loaded(PhoneFields());
    // A record that is not in the file makes both faults visible: a table emptied before the
    // failure, and one that took over part of the file.
    AddPhone(loaded, "SIP/999", "Kept", QVariant(), false);
    EXPECT_THROW(loaded.LoadFromFile(file), EMemDataError);
    ASSERT_EQ(loaded.RecordCount(), 1);
    EXPECT_EQ(loaded.Value(0, "channel").toString(), "SIP/999");
}

// One value the table must refuse. Field is an index into PhoneFields; Name becomes part of the
// test's name, so it must be unique and free of spaces and punctuation.
struct TRefusedValue
{
    const char* Name;
    int Field;
    QString Value;
};

class MemDataRefusedValueTest : public ::testing::TestWithParam<TRefusedValue>
{
};

// Tries the value on each way in. CheckValue answers with a text, SetValue throws and the model's
// setData returns false; after all three the record must equal the copy taken before.
TEST_P(MemDataRefusedValueTest, IsNotTakenAndChangesNothing)
{
    TMemData phones(PhoneFields());
    AddPhone(phones, "SIP/201", "Desk", "1", true);
    const TMemDataRecord before = phones.Records()[0];
    EXPECT_FALSE(phones.CheckValue(GetParam().Field, GetParam().Value).isEmpty());
    EXPECT_THROW(phones.SetValue(0, GetParam().Field, GetParam().Value), EMemDataError);

    TMemDataModel model(&phones, PhoneColumns());
    // Column 0 is the record number, so field 2, the extension, is edited in column 3.
    const int column = GetParam().Field + 1;
    EXPECT_FALSE(model.setData(model.index(0, column), GetParam().Value));
    EXPECT_EQ(phones.Records()[0], before);
}

// The first two cases are one character too long. The other two are short enough and fail on their
// characters alone: neither the Cyrillic letter nor the emoji, which is two UTF-16 units, exists
// in Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Values, MemDataRefusedValueTest,
    ::testing::Values(TRefusedValue{"ChannelOf21Characters", 0, QString(21, 'x')},
                      TRefusedValue{"NameOf201Characters", 1, QString(201, 'x')},
                      TRefusedValue{"ChannelOutsideTheCodePage", 0, QString::fromUtf8("SIP/Ж")},
                      TRefusedValue{"ExtensionWithAnEmoji", 2, QString::fromUtf8("1\U0001F600")}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(MemDataTest, TheModelShowsAndEditsTheTable)
{
    TMemData phones(PhoneFields());
    TMemDataModel model(&phones, PhoneColumns());
    // The record number moves on purpose when rows go, which the tester
    // would take for a fault: it checks a model of the stored fields.
    TMemDataModel stored(&phones, PhoneColumns().mid(1));
    // The tester listens to one model while the edits below go through the other, so it also
    // checks that changes to the shared table are announced correctly by a model that did not
    // start them.
    QAbstractItemModelTester tester(&stored, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_TRUE(model.insertRows(0, 2));
    EXPECT_EQ(phones.RecordCount(), 2);
    EXPECT_TRUE(model.setData(model.index(0, 1), "SIP/201"));
    EXPECT_TRUE(model.setData(model.index(1, 2), QString::fromUtf8("Zoë")));
    // The Active column is edited through its check state, not through the text role that the
    // other columns use.
    EXPECT_TRUE(model.setData(model.index(1, 4), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), 7)) << "the record number is calculated";

    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "No");
    EXPECT_EQ(model.data(model.index(1, 0)).toInt(), 2);
    EXPECT_EQ(phones.Value(0, "channel").toString(), "SIP/201");
    EXPECT_EQ(phones.Value(1, "name").toString(), QString::fromUtf8("Zoë"));
    EXPECT_TRUE(phones.Value(1, "Active").toBool());
    // Active was not set in row 0, and a new record has to show as unchecked.
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(0, 4)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Deleting the first record renumbers the rest.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QString::fromUtf8("Zoë"));
    // The remaining record's number went from 2 to 1 without an edit, and a view repaints that
    // cell only if dataChanged tells it to.
    EXPECT_FALSE(changed.isEmpty());

    // An empty text is an empty field.
    EXPECT_TRUE(model.setData(model.index(0, 3), QString()));
    // The field must be null, as it is for a record that never had an extension, not a stored
    // empty string.
    EXPECT_TRUE(phones.Value(0, "extension").isNull());
}
