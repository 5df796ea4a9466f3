// Mutated requests fed to the library-side reader, built with the address and
// undefined-behaviour sanitizers: any read beyond a block, any allocation far
// beyond what a block could imply, or any crash ends the test. The run is
// deterministic; QOR_FUZZ_ITERATIONS makes it longer.
#include "TROBinMessage.h"
#include "TROClassFactory.h"
#include "TRODLLServer.h"
#include "ZubOptionsLibrary_Intf.h"
#include "ZubOptionsLibrary_Invk.h"
#include "uMessageBlock.h"

#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

// Requests are at most a few kilobytes: nothing the reader does may need more.
extern "C" const char* __asan_default_options()
{
    // The address sanitizer's runtime calls this function by its plain C name at start-up, hence
    // extern "C". A single allocation above 32 MB then ends the run instead of returning null,
    // which exposes a reader that reserves memory on the word of a forged count.
    return "max_allocation_size_mb=32:allocator_may_return_null=0";
}

namespace
{
// In-memory services, so the run measures the reader, not the registry.
class TMemoryData : public TRORemoteDataModule, public IGetAndSetData
{
public:
    QDateTime GetServerTime() override { return QDateTime::currentDateTime(); }
    std::unique_ptr<TAsterisk> GetAsterisk() override { return std::make_unique<TAsterisk>(); }
    // The pointer becomes the result: true for a record, false for a null one. A null record is
    // thus a normal answer and not an error.
    bool SetAsterisk(const TAsterisk* aAsterisk) override { return aAsterisk; }
    std::unique_ptr<TCDR> GetCDR() override { return std::make_unique<TCDR>(); }
    bool SetCDR(const TCDR* aCDR) override { return aCDR; }
    std::unique_ptr<TCommon> GetCommon() override { return std::make_unique<TCommon>(); }
    bool SetCommon(const TCommon* aCommon) override { return aCommon; }
    std::unique_ptr<TManager> GetManager() override { return std::make_unique<TManager>(); }
    bool SetManager(const TManager* aManager) override { return aManager; }
    void SetAllData(const TAsterisk*, const TCDR*, const TCommon*, const TManager*) override {}
};

// Answers the second interface, so that plain integer parameters are covered as well as records.
class TMemoryService : public TRORemoteDataModule, public IZubOptionsService
{
public:
    qint32 Sum(qint32 A, qint32 B) override
    {
        // Added as unsigned so that the sum wraps: 2147483647 + 1 gives -2147483648. A signed
        // overflow is undefined behaviour, and the sanitizer would blame the test's own service
        // for it.
        return static_cast<qint32>(static_cast<quint32>(A) + static_cast<quint32>(B));
    }
    QDateTime GetServerTime() override { return QDateTime::currentDateTime(); }
};

std::unique_ptr<TRORemoteDataModule> CreateMemoryData()
{
    return std::make_unique<TMemoryData>();
}

std::unique_ptr<TRORemoteDataModule> CreateMemoryService()
{
    return std::make_unique<TMemoryService>();
}

// Returns count and message together, so that mutations can hit the count as well as the message
// behind it.
QByteArray Request(const QString& aInterface, const QString& aOperation,
                   const std::function<void(TROBinMessage&)>& aWrite)
{
    TROBinMessage message;
    message.InitializeRequestMessage(ZubOptionsLibrary::LibraryName, aInterface, aOperation);
    aWrite(message);
    message.Finalize();
    // With its count, as it travels in a block.
    QByteArray block(4, Qt::Uninitialized);
    const QByteArray bytes = message.SaveToBytes();
    // Fills the four bytes left uninitialized above; the count covers the message only, not
    // itself.
    qToLittleEndian(static_cast<quint32>(bytes.size()), block.data());
    return block + bytes;
}

// Sound requests to start from. Between them they carry full records, null records, plain integers
// and no parameters at all, with a non-ASCII text and a negative number among the values, so that
// mutations start out in different parts of the reader.
std::vector<QByteArray> Seeds()
{
    TAsterisk asterisk;
    asterisk.SetLogin("login");
    asterisk.SetPassword(QString::fromUtf8("pässword"));
    TCDR cdr;
    cdr.SetLastLine(-1);
    TCommon common;
    common.SetSkin("Blue");
    TManager manager;
    manager.SetPingInterval(60000);
    return {
        Request("GetAndSetData", "SetAllData",
                [&](TROBinMessage& m)
                {
                    m.WriteComplex("asterisk", &asterisk);
                    m.WriteComplex("cdr", &cdr);
                    m.WriteComplex("common", &common);
                    m.WriteComplex("manager", &manager);
                }),
        Request("GetAndSetData", "SetManager",
                [&](TROBinMessage& m) { m.WriteComplex("manager", &manager); }),
        Request("GetAndSetData", "SetCommon",
                [&](TROBinMessage& m) { m.WriteComplex("common", nullptr); }),
        Request("GetAndSetData", "GetCommon", [](TROBinMessage&) {}),
        Request("GetAndSetData", "GetServerTime", [](TROBinMessage&) {}),
        Request("ZubOptionsService", "Sum",
                [](TROBinMessage& m)
                {
                    // The largest signed value plus 1 makes even the unmutated request overflow in
                    // Sum.
                    m.WriteInteger("A", 2147483647);
                    m.WriteInteger("B", 1);
                }),
    };
}

// Damages requests at random but repeatably: every choice comes from one generator with a fixed
// start value, so adding, removing or reordering a draw changes all inputs that follow.
class TMutator
{
public:
    // Takes its own copy, so the seeds stay whole for later rounds. One to four changes are
    // applied on top of each other.
    QByteArray Mutate(QByteArray aBytes)
    {
        const int steps = Below(4) + 1;
        for (int i = 0; i < steps; ++i)
        {
            const qsizetype size = aBytes.size();
            // An earlier step may have emptied the bytes, and Below must not be given 0, so the
            // position is then 0. Otherwise it is that of an existing byte.
            const qsizetype at = size ? Below(size) : 0;
            // Below(7) gives 0 to 6, and 6 lands in the default branch.
            switch (Below(7))
            {
            case 0: // flip a bit
                if (size)
                    aBytes[at] = static_cast<char>(aBytes[at] ^ (1 << Below(8)));
                break;
            case 1: // an interesting byte
                if (size)
                    aBytes[at] = static_cast<char>(kBytes[Below(std::size(kBytes))]);
                break;
            case 2: // an interesting count, where lengths and counts live
                if (size >= 4)
                {
                    // Leaves room for four bytes: with a size of 10 the start is 0 to 6, and with
                    // a size of 4 only 0.
                    const qsizetype start = Below(size - 3);
                    qToLittleEndian(kCounts[Below(std::size(kCounts))], aBytes.data() + start);
                }
                break;
            case 3: // insert random bytes
                // Works on empty bytes too, so an input that was emptied can grow again.
                aBytes.insert(at, RandomBytes(Below(16) + 1));
                break;
            case 4: // delete a range
                // QByteArray stops at the end when the range is longer than what is left.
                aBytes.remove(at, Below(16) + 1);
                break;
            case 5: // truncate
                // The position is below the size, so at least one byte goes, and position 0
                // empties the input.
                aBytes.truncate(at);
                break;
            default: // repeat a range
                // mid makes a copy before the insertion, and a shorter one near the end.
                aBytes.insert(at, aBytes.mid(at, Below(32) + 1));
                break;
            }
        }
        return aBytes;
    }

private:
    static constexpr unsigned char kBytes[] = {0x00, 0x01, 0x02, 0x05, 0x06, 0x7f, 0x80, 0xff};
    // Values at the edges of 32-bit arithmetic: 0x7fffffff is the largest signed number,
    // 0x80000000 the first that turns negative, and 0xfffffffe plus 4 wraps round to 2.
    static constexpr quint32 kCounts[] = {0,          1,          4,          255,
                                          0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};

    // A number from 0 to aLimit - 1. aLimit must be above 0, since it is the divisor. The slight
    // bias of the remainder does not matter here.
    qsizetype Below(qsizetype aLimit)
    {
        return static_cast<qsizetype>(FRandom() % static_cast<quint64>(aLimit));
    }
    QByteArray RandomBytes(qsizetype aCount)
    {
        QByteArray bytes(aCount, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(FRandom());
        return bytes;
    }

    // The standard fixes this generator's output for a given start value, and no library
    // distribution is used, so the same inputs come up everywhere.
    std::mt19937_64 FRandom{20261217};
};

// What the library answers for a block holding exactly aBytes.
TROMessageKind Answer(const QByteArray& aBytes)
{
    // Exactly as large as the input, with no slack, so that the sanitizer notices a read even one
    // byte beyond it.
    std::unique_ptr<void, TGlobalBlockDeleter> request(GlobalAllocBlock(aBytes.size()));
    if (!aBytes.isEmpty())
        std::memcpy(request.get(), aBytes.constData(), aBytes.size());
    std::unique_ptr<void, TGlobalBlockDeleter> response(
        TRODLLServer::Instance().ProcessMessageBlock(request.get()));
    QByteArray bytes;
    // Every input must be answered with a readable block. Throwing makes googletest fail the
    // running test.
    if (!response || !ReadMessageBlock(response.get(), bytes))
        throw std::runtime_error("no response block");
    TROBinMessage message;
    message.LoadFromBytes(bytes);
    return message.Kind();
}

class RequestReaderFuzzTest : public ::testing::Test
{
protected:
    // The server is one shared instance, so its name and message are set once for the suite, and
    // the message is released again at its end.
    static void SetUpTestSuite()
    {
        TRODLLServer::Instance().SetLibraryName(ZubOptionsLibrary::LibraryName);
        TRODLLServer::Instance().SetMessage(std::make_unique<TROBinMessage>());
    }
    static void TearDownTestSuite() { TRODLLServer::Instance().ReleaseMessage(); }

    // Both factories live as long as one test, so the in-memory services are there while its
    // blocks are processed.
    TROClassFactory FData{"GetAndSetData", &CreateMemoryData,
                          std::make_unique<TGetAndSetData_Invoker>()};
    TROClassFactory FService{"ZubOptionsService", &CreateMemoryService,
                             std::make_unique<TZubOptionsService_Invoker>()};
};
} // namespace

// The check on the starting point: if a seed were refused by itself, the errors counted in the
// mutation test would say nothing about the mutations.
TEST_F(RequestReaderFuzzTest, SeedsAreAnswered)
{
    for (const QByteArray& seed : Seeds())
        EXPECT_EQ(Answer(seed), TROMessageKind::Response);
}

TEST_F(RequestReaderFuzzTest, MutatedRequestsGetAResponseOrAnErrorAndNothingWorse)
{
    // A value that is not a number reads as 0. The loop then does not run and the final check
    // fails, since 0 errors are not more than 0, so a mistyped setting cannot pass unnoticed.
    const int iterations = qEnvironmentVariableIsSet("QOR_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("QOR_FUZZ_ITERATIONS")
                               : 20000;
    const std::vector<QByteArray> seeds = Seeds();
    TMutator mutator;
    // With the default of 20000 rounds, at least 10001 have to end in an error response.
    int errors = 0;
    for (int i = 0; i < iterations; ++i)
    {
        // The seeds take turns, while the mutator carries on with its random sequence, so the same
        // seed is damaged differently each time.
        const QByteArray input = mutator.Mutate(seeds[i % seeds.size()]);
        const TROMessageKind kind = Answer(input);
        // Stops at the first bad answer and prints the whole block, count included, so that it can
        // be replayed.
        ASSERT_TRUE(kind == TROMessageKind::Response || kind == TROMessageKind::Exception)
            << "input " << input.toHex().toStdString();
        errors += kind == TROMessageKind::Exception;
    }
    // Most mutations break the request; the run must have reached the reader's
    // error paths, not only its happy one.
    EXPECT_GT(errors, iterations / 2);
}
