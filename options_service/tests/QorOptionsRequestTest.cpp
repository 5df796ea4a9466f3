// Requests handed to "DLLProcessMessage" as raw blocks, well-formed or not.
#include "TROBinMessage.h"
#include "TRegistry.h"
#include "TTempHome.h"
#include "TestBinDir.h"
#include "ZubOptionsLibrary_Intf.h"
#include "uDLLEntryPoints.h"
#include "uMessageBlock.h"

#include <QFile>
#include <QtEndian>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

namespace
{
using TBlock = std::unique_ptr<void, TGlobalBlockDeleter>;

// Holds the options library open for as long as the object lives and keeps its one entry point. A
// failed load does not throw: Process() then returns null, and the fixture's SetUp turns that into
// a test failure.
class TLibrary
{
public:
    TLibrary()
    {
        // The path contains a slash, so dlopen opens this very file and does not look through the
        // system's library folders.
        const QString file = TestBinDir() + "/QorOptions.dll";
        // RTLD_NOW resolves the library's functions at load time, so an unresolved one shows up
        // here and not halfway through a test. RTLD_LOCAL keeps its symbols from being used to
        // resolve libraries loaded later.
        FHandle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        // dlsym must not be given a failed handle: a null one can mean a search of the whole
        // program instead of this library.
        if (FHandle)
            FProcess = reinterpret_cast<TDLLProcessMessage>(dlsym(FHandle, kDLLProcessMessageName));
    }
    ~TLibrary()
    {
        if (FHandle)
            dlclose(FHandle);
    }
    TDLLProcessMessage Process() const { return FProcess; }

private:
    void* FHandle = nullptr;
    TDLLProcessMessage FProcess = nullptr;
};

// Builds the bytes of a request in the order a message needs: names first, then the parameters
// aWrite adds, then Finalize, then saving. Without aWrite the request carries no parameters. The
// four-byte count is not part of the result; BlockWithCount or NewMessageBlock adds it.
QByteArray Request(const QString& aInterface, const QString& aOperation,
                   const std::function<void(TROBinMessage&)>& aWrite = {},
                   const QString& aLibrary = ZubOptionsLibrary::LibraryName)
{
    TROBinMessage message;
    message.InitializeRequestMessage(aLibrary, aInterface, aOperation);
    if (aWrite)
        aWrite(message);
    message.Finalize();
    return message.SaveToBytes();
}

// A block of exactly 4 + aMessage.size() bytes whose count claims aCount.
TBlock BlockWithCount(const QByteArray& aMessage, quint32 aCount)
{
    // The size follows the real message, never aCount, so a count that is too large points past
    // the end of the allocation.
    auto* block = static_cast<unsigned char*>(GlobalAllocBlock(4 + aMessage.size()));
    qToLittleEndian(aCount, block);
    std::memcpy(block + 4, aMessage.constData(), aMessage.size());
    return TBlock(block);
}

// Sends each request through the loaded library's entry point, as a program would, and looks at
// the outcome both in the response and in the registry.
class QorOptionsRequestTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the test body be skipped, so no test calls through a null
    // pointer.
    void SetUp() override { ASSERT_TRUE(FLibrary.Process()) << dlerror(); }

    // The response to aBlock, loaded into a message.
    void Answer(const TBlock& aBlock, TROBinMessage& aResponse)
    {
        // The response block belongs to the caller and is freed here. The request block stays with
        // aBlock, whose owner frees it after the call.
        TBlock response(FLibrary.Process()(aBlock.get()));
        ASSERT_TRUE(response);
        QByteArray bytes;
        ASSERT_TRUE(ReadMessageBlock(response.get(), bytes));
        aResponse.LoadFromBytes(bytes);
    }

    // Declared before FLibrary on purpose: members are built in this order and destroyed in
    // reverse, so the temporary home is there before the library loads and outlasts its closing.
    TTempHome FHome;
    TLibrary FLibrary;
};

struct TBadRequest
{
    const char* Name;
    // A function and not the bytes themselves, so the message is built when its test runs.
    std::function<QByteArray()> Message;
    // Added to the true length in the block's count.
    qint64 CountDelta = 0;
};

class BadRequestTest : public QorOptionsRequestTest,
                       public ::testing::WithParamInterface<TBadRequest>
{
};

// The sound request that several cases then damage. It carries a Skin value, so a damaged copy
// that was carried out all the same would have something to store.
QByteArray ValidSetCommon()
{
    return Request("GetAndSetData", "SetCommon",
                   [](TROBinMessage& m)
                   {
                       TCommon common;
                       common.SetSkin("Written");
                       m.WriteComplex("common", &common);
                   });
}
} // namespace

TEST_P(BadRequestTest, GetsAnErrorResponseAndChangesNothing)
{
    const QByteArray message = GetParam().Message();
    TROBinMessage response;
    // The sum is made in 64 bits and then cut to 32. For a 100-byte message, a delta of 1 claims
    // 101 bytes, one past the block; a delta of 0x7fffffff claims 2147483747, which is negative if
    // taken as a signed 32-bit number.
    Answer(BlockWithCount(message, static_cast<quint32>(message.size() + GetParam().CountDelta)),
           response);
    EXPECT_EQ(response.Kind(), TROMessageKind::Exception);
    EXPECT_THROW(response.RaiseIfException(), EROException);
    // The test looks with its own TRegistry: a refused request must not even leave an empty key
    // behind.
    EXPECT_FALSE(TRegistry().KeyExists("\\Software\\Ostrel\\Qor"));
}

// Truncated and TrailingBytes get a count that fits their changed length, so the fault lies in the
// message and not in its block. The last argument names each test after its case, so the names
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    , BadRequestTest,
    ::testing::Values(
        TBadRequest{"Empty", [] { return QByteArray(); }},
        TBadRequest{"NotAMessage", [] { return QByteArray("hello, library"); }},
        TBadRequest{"Truncated", [] { return ValidSetCommon().chopped(3); }},
        TBadRequest{"TrailingBytes", [] { return ValidSetCommon() + "x"; }},
        TBadRequest{"CountBeyondTheBlock", ValidSetCommon, 1},
        TBadRequest{"CountFarBeyondTheBlock", ValidSetCommon, 0x7fffffff},
        TBadRequest{"UnknownInterface", [] { return Request("NoSuchService", "GetCommon"); }},
        TBadRequest{"UnknownOperation",
                    [] { return Request("GetAndSetData", "DeleteEverything"); }},
        TBadRequest{"OtherLibrary",
                    [] { return Request("GetAndSetData", "GetCommon", {}, "OtherLibrary"); }},
        TBadRequest{"WrongElementType",
                    []
                    {
                        return Request("GetAndSetData", "SetCommon",
                                       [](TROBinMessage& m) { m.WriteInteger("common", 5); });
                    }},
        TBadRequest{"WrongRecordClass",
                    []
                    {
                        return Request("GetAndSetData", "SetCommon",
                                       [](TROBinMessage& m)
                                       {
                                           // The parameter has the right name and is a record, but
                                           // of another class than SetCommon takes.
                                           TCDR cdr;
                                           m.WriteComplex("common", &cdr);
                                       });
                    }},
        TBadRequest{"MissingParameter", [] { return Request("GetAndSetData", "SetCommon"); }},
        TBadRequest{"ExtraParameter",
                    []
                    {
                        // GetCommon takes no parameters, so one left unread must fail the request
                        // instead of being ignored.
                        return Request("GetAndSetData", "GetCommon",
                                       [](TROBinMessage& m) { m.WriteInteger("extra", 1); });
                    }},
        TBadRequest{"WrongParameterName",
                    []
                    {
                        return Request("ZubOptionsService", "Sum",
                                       [](TROBinMessage& m)
                                       {
                                           // Both parameters of Sum are there but swapped: the
                                           // reader meets B where A is due.
                                           m.WriteInteger("B", 1);
                                           m.WriteInteger("A", 2);
                                       });
                    }},
        TBadRequest{"NotARequest",
                    []
                    {
                        TROBinMessage m;
                        // The names are all known to the library; what is wrong is the kind, a
                        // response where a request belongs.
                        m.InitializeResponseMessage(ZubOptionsLibrary::LibraryName, "GetAndSetData",
                                                    "GetCommon");
                        return m.SaveToBytes();
                    }}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(QorOptionsRequestTest, ABlockTooSmallForItsCountOrMissingGetsAnErrorResponse)
{
    // Both sizes are below the four bytes of the count: nothing at all, and one byte short.
    for (size_t size : {0, 3})
    {
        TBlock block(GlobalAllocBlock(size));
        TROBinMessage response;
        Answer(block, response);
        EXPECT_EQ(response.Kind(), TROMessageKind::Exception) << size;
    }
    TROBinMessage response;
    // An empty TBlock hands the library a null pointer, which must also be answered with a block.
    Answer(TBlock(), response);
    EXPECT_EQ(response.Kind(), TROMessageKind::Exception);
}

TEST_F(QorOptionsRequestTest, SetAllDataAnswersWithAnEmptyResponseBlockMarkedNoResponse)
{
    const QByteArray request = Request("GetAndSetData", "SetAllData",
                                       [](TROBinMessage& m)
                                       {
                                           TAsterisk asterisk;
                                           TCommon common;
                                           m.WriteComplex("asterisk", &asterisk);
                                           m.WriteComplex("cdr", nullptr);
                                           m.WriteComplex("common", &common);
                                           m.WriteComplex("manager", nullptr);
                                       });
    TROBinMessage response;
    Answer(TBlock(NewMessageBlock(request)), response);
    EXPECT_EQ(response.Kind(), TROMessageKind::Response);
    EXPECT_EQ(response.MessageName(), "SetAllDataResponse");
    EXPECT_EQ(response.InterfaceName(), "GetAndSetData");
    EXPECT_EQ(response.LibraryName(), "ZubOptionsLibrary");
    // The option marks an operation without a result, yet the caller still gets a block and has to
    // free it.
    EXPECT_EQ(response.ResponseOptions(), roNoResponse);
    // Nothing has been read from the response, so this passes only if it carries no elements.
    EXPECT_NO_THROW(response.CheckAllRead());
    // The records that were there were written, the missing ones not.
    TRegistry registry;
    // With false the key is not created, so opening it proves that the library wrote it.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ostrel\\Qor", false));
    EXPECT_TRUE(registry.ValueExists("HostIPAddress"));
    EXPECT_TRUE(registry.ValueExists("Skin"));
    EXPECT_FALSE(registry.ValueExists("HostCDRDir"));
    EXPECT_FALSE(registry.ValueExists("PingInterval"));
}

TEST_F(QorOptionsRequestTest, ResponsesNameTheirOperationAndPutRecordElementsInOrder)
{
    TROBinMessage response;
    Answer(TBlock(NewMessageBlock(Request("GetAndSetData", "GetCommon"))), response);
    ASSERT_EQ(response.Kind(), TROMessageKind::Response);
    EXPECT_EQ(response.MessageName(), "GetCommonResponse");
    // Read strictly in order: DatabaseName before DataDir, letter case ignored.
    const auto common = response.ReadRecord<TCommon>("Result");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->DatabaseName(), "qor.ABS");
    // Ignoring case, "datab" sorts before "datad", so DatabaseName precedes DataDir. Compared by
    // character code, the capital D of "Dir" would come before the small b and turn the two round.
    EXPECT_EQ(
        common->MessageElementOrder(),
        (std::vector<QString>{"AppDir", "DatabaseName", "DataDir", "SaveConfiguration", "Skin"}));
}
