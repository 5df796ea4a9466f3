/*
 * Checks the option records and the client proxies without the library or a registry. Records are
 * written to a serializer that only notes names, or through a binary message and back. Proxies
 * send their requests to a channel that keeps the bytes and puts a made-up response into the same
 * message, so both the request sent and the handling of the reply can be examined.
 */
#include "EROException.h"
#include "OptionsTestValues.h"
#include "TROBinMessage.h"
#include "TROTransportChannel.h"
#include "ZubOptionsLibrary_Intf.h"

#include <gtest/gtest.h>

namespace
{
using TNames = std::vector<QString>;

// One record class with its two element orders. Both lists hold the same names, so a case fails if
// an element is lost, doubled or moved in either order.
struct TOrderCase
{
    const char* Name;
    // A maker and not a record, because the test parameters are copied and a unique_ptr cannot be.
    std::function<std::unique_ptr<TROComplexType>()> Make;
    TNames MessageOrder;
    TNames DeclarationOrder;
};

// A serializer that demands strict order and notes what it is given.
class TStrictSerializer : public TROSerializer
{
public:
    // This answer makes a record write its elements in declaration order instead of the
    // alphabetical one.
    bool RecordStrictOrder() const override { return true; }
    // Marked with a prefix, so that the class change cannot be mistaken for an element in the list
    // of names.
    void ChangeClass(const QString& aClassName) override { Names.push_back("class " + aClassName); }
    void WriteAnsiString(const QString& aName, const QString&) override { Names.push_back(aName); }
    void WriteInteger(const QString& aName, qint32) override { Names.push_back(aName); }
    void WriteBoolean(const QString& aName, bool) override { Names.push_back(aName); }
    void WriteDateTime(const QString& aName, const QDateTime&) override { Names.push_back(aName); }
    void WriteComplex(const QString& aName, const TROComplexType*) override
    {
        Names.push_back(aName);
    }
    // The test only writes records, so the read side just returns neutral values.
    QString ReadAnsiString(const QString&) override { return {}; }
    qint32 ReadInteger(const QString&) override { return 0; }
    bool ReadBoolean(const QString&) override { return false; }
    QDateTime ReadDateTime(const QString&) override { return {}; }
    std::unique_ptr<TROComplexType> ReadComplex(const QString&, const QString&) override
    {
        return nullptr;
    }
    TNames Names;
};

class RecordOrderTest : public ::testing::TestWithParam<TOrderCase>
{
};

// Answers every request with the request itself turned into a response, so a
// proxy's request can be looked at.
class TEchoChannel : public TROTransportChannel
{
public:
    void Dispatch(TROBinMessage& aMessage) override
    {
        // Kept before the message is overwritten below, since the request can no longer be read
        // from it afterwards.
        LastRequest = aMessage.SaveToBytes();
        TROBinMessage request;
        request.LoadFromBytes(LastRequest);
        TROBinMessage response;
        // A name such as "SumResponse" is what the proxy expects for its call, so a failure comes
        // from the missing result and not from the name.
        response.InitializeResponseMessage(request.LibraryName(), request.InterfaceName(),
                                           request.MessageName() + "Response");
        // GetCommon is the one operation given a result; the others get a response without
        // elements.
        if (request.MessageName() == "GetCommon")
            response.WriteComplex("Result", &Common);
        response.Finalize();
        // The reply travels in the object that brought the request, so the proxy reads it from its
        // own message.
        aMessage.LoadFromBytes(response.SaveToBytes());
    }
    QByteArray LastRequest;
    TCommon Common;
};
} // namespace

TEST_P(RecordOrderTest, ElementsStandInAlphabeticalOrderUnlessStrictOrderIsDemanded)
{
    const auto record = GetParam().Make();
    EXPECT_EQ(record->MessageElementOrder(), GetParam().MessageOrder);
    TStrictSerializer strict;
    record->WriteComplex(strict);
    // The class name has to come first, ahead of the elements, followed by the declaration order.
    // For TCommon that puts DatabaseName last, while the message order has it second.
    TNames expected{"class " + record->ClassName()};
    expected.insert(expected.end(), GetParam().DeclarationOrder.begin(),
                    GetParam().DeclarationOrder.end());
    EXPECT_EQ(strict.Names, expected);
}

INSTANTIATE_TEST_SUITE_P(
    , RecordOrderTest,
    ::testing::Values(
        TOrderCase{"TCommon",
                   [] { return std::make_unique<TCommon>(); },
                   {"AppDir", "DatabaseName", "DataDir", "SaveConfiguration", "Skin"},
                   {"AppDir", "DataDir", "SaveConfiguration", "Skin", "DatabaseName"}},
        TOrderCase{"TCDR",
                   [] { return std::make_unique<TCDR>(); },
                   {"HostDir", "HostFile", "HostQueueDir", "HostQueueFile", "LastLine",
                    "LocalCDRFileName"},
                   {"HostDir", "HostFile", "LocalCDRFileName", "LastLine", "HostQueueDir",
                    "HostQueueFile"}},
        TOrderCase{
            "TManager",
            [] { return std::make_unique<TManager>(); },
            {"CountryCode", "CountryShortCode", "DefaultPhoneChannel", "HistoryFileName",
             "InternationalPrefix", "LocalPrefix", "Login", "OutgoingCallerID", "OutgoingContext",
             "OutgoingPriority", "OutgoingTimeout", "Password", "PBXPrefix",
             "PhoneChannelsFileName", "PingInterval", "ShowSearchBarOnStart", "TrunksFileName"},
            {"Login", "Password", "OutgoingContext", "DefaultPhoneChannel", "PhoneChannelsFileName",
             "OutgoingTimeout", "OutgoingCallerID", "OutgoingPriority", "PBXPrefix", "LocalPrefix",
             "InternationalPrefix", "CountryCode", "CountryShortCode", "PingInterval",
             "TrunksFileName", "HistoryFileName", "ShowSearchBarOnStart"}},
        TOrderCase{
            "TAsterisk",
            [] { return std::make_unique<TAsterisk>(); },
            {"ConnectOnStart", "HostIPAddress", "HostName", "Login", "Password", "UseHostName"},
            {"Login", "Password", "HostIPAddress", "HostName", "UseHostName", "ConnectOnStart"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(ZubOptionsRecordsTest, AssignCopiesEveryElementOfTheSameClassOnly)
{
    const TOptionsTestValues values = MakeTestValues("Q");
    TManager manager;
    manager.Assign(values.Manager);
    EXPECT_EQ(DiffManager(values.Manager, manager), QStringList());
    // Assigning a record of another class must neither fail nor change anything, so the manager
    // still equals its first source.
    manager.Assign(values.CDR);
    EXPECT_EQ(DiffManager(values.Manager, manager), QStringList());
    TCommon common;
    common.Assign(values.Common);
    EXPECT_EQ(DiffCommon(values.Common, common), QStringList());
}

// Sends records through saved bytes and compares every element, using the values most easily lost:
// an empty text, a negative number and the smallest integer.
TEST(ZubOptionsRecordsTest, RecordsTravelWholeWithEmptyTextsAndSigns)
{
    TOptionsTestValues values = MakeTestValues("R");
    values.Manager.SetLogin("");
    values.Manager.SetOutgoingTimeout(-1);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be one either.
    values.CDR.SetLastLine(-2147483647 - 1);
    TROBinMessage message;
    message.InitializeRequestMessage("L", "I", "M");
    message.WriteComplex("manager", &values.Manager);
    message.WriteComplex("cdr", &values.CDR);
    message.WriteComplex("none", nullptr);
    message.Finalize();
    TROBinMessage read;
    read.LoadFromBytes(message.SaveToBytes());
    // Elements are read in the order they were written: manager, cdr, none.
    const auto manager = read.ReadRecord<TManager>("manager");
    const auto cdr = read.ReadRecord<TCDR>("cdr");
    // A null record keeps its place in the message and comes back as null, so it still has to be
    // read before CheckAllRead.
    EXPECT_EQ(read.ReadRecord<TCommon>("none"), nullptr);
    read.CheckAllRead();
    ASSERT_TRUE(manager && cdr);
    EXPECT_EQ(DiffManager(values.Manager, *manager), QStringList());
    EXPECT_EQ(DiffCDR(values.CDR, *cdr), QStringList());
}

// The echo's response has no elements, so the call returns normally only if the proxy does not
// look for a result.
TEST(ZubOptionsProxyTest, SetAllDataSendsItsRecordsInOrderAndReadsNothing)
{
    TROBinMessage message;
    TEchoChannel channel;
    TGetAndSetData_Proxy proxy(message, channel);
    const TOptionsTestValues values = MakeTestValues("S");
    proxy.SetAllData(&values.Asterisk, nullptr, &values.Common, &values.Manager);

    TROBinMessage request;
    request.LoadFromBytes(channel.LastRequest);
    EXPECT_EQ(request.LibraryName(), "ZubOptionsLibrary");
    EXPECT_EQ(request.InterfaceName(), "GetAndSetData");
    EXPECT_EQ(request.MessageName(), "SetAllData");
    EXPECT_TRUE(request.ReadRecord<TAsterisk>("asterisk"));
    // The null record is sent under its name and not left out, otherwise this read would not find
    // it in its place.
    EXPECT_FALSE(request.ReadRecord<TCDR>("cdr"));
    EXPECT_TRUE(request.ReadRecord<TCommon>("common"));
    EXPECT_TRUE(request.ReadRecord<TManager>("manager"));
    EXPECT_NO_THROW(request.CheckAllRead());
    // The message's data is freed after the call.
    EXPECT_TRUE(message.MessageName().isEmpty());
}

// Also shows that a failed call leaves the shared message empty and fit for the next proxy, which
// uses the same message and channel.
TEST(ZubOptionsProxyTest, AResponseThatIsNotTheAnswerFailsTheCall)
{
    TROBinMessage message;
    TEchoChannel channel;
    TZubOptionsService_Proxy proxy(message, channel);
    // The echo answers "SumResponse" without a result.
    EXPECT_THROW(proxy.Sum(1, 2), EROException);
    EXPECT_TRUE(message.MessageName().isEmpty());
    TGetAndSetData_Proxy data(message, channel);
    channel.Common.SetSkin("Echoed");
    // Skin was set on the channel's record, so the value has made the whole way through the
    // response bytes.
    EXPECT_EQ(data.GetCommon()->Skin(), "Echoed");
}
