/*
 * Seals and opens small secrets against a key file in a temporary home, and inspects that file
 * directly. The tests cover its permissions, blobs that must not open, a lost or damaged key, and
 * several threads that all need the first key at once. Each test starts without a key file, so the
 * first ProtectData call creates one.
 */
#include "uDataProtection.h"
#include "TTempHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
class DataProtectionTest : public ::testing::Test
{
protected:
    TTempHome FHome;
    QString KeyFile() const { return FHome.ConfigHome() + "/Ostrel/user.key"; }
};
} // namespace

TEST_F(DataProtectionTest, SealsAndOpensWithAPrivateKeyFile)
{
    EXPECT_EQ(GetUserKeyFileName(), KeyFile());
    // Asking for the name must not create the file.
    EXPECT_FALSE(QFile::exists(KeyFile()));
    const QByteArray secret = QString::fromUtf8("päss wörd ").toUtf8();
    const QByteArray blob = ProtectData(secret);

    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(KeyFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    ASSERT_EQ(::stat(QFile::encodeName(FHome.ConfigHome() + "/Ostrel").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(blob.startsWith("QPRT\x01"));
    EXPECT_FALSE(blob.contains(secret));
    EXPECT_EQ(UnprotectData(blob), secret);
    // Sealed empty data opens as an empty array, which differs from the missing value a failure
    // gives.
    EXPECT_EQ(UnprotectData(ProtectData(QByteArray())), QByteArray());
    // A fresh nonce every time.
    EXPECT_NE(ProtectData(secret), blob);
}

TEST_F(DataProtectionTest, BlobsThatDoNotOpenGiveNothing)
{
    const QByteArray blob = ProtectData("secret");
    // The header is 4 + 1 + 24 = 29 bytes, so "header only" lacks the sealed part altogether.
    // "changed byte" flips one bit of the last byte, which the authentication tag must catch.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"clear text", QByteArray("secret")},
        {"header only", blob.left(29)},
        {"truncated", blob.chopped(1)},
        {"other magic", QByteArray("XPRT") + blob.mid(4)},
        {"other version", blob.left(4) + '\x02' + blob.mid(5)},
        {"changed byte", blob.left(blob.size() - 1) + char(blob.back() ^ 1)},
    };
    for (const auto& [name, bad] : cases)
        EXPECT_FALSE(UnprotectData(bad).has_value()) << name;
}

TEST_F(DataProtectionTest, ABlobOfAnotherKeyDoesNotOpenAndReadingCreatesNoKey)
{
    const QByteArray blob = ProtectData("secret");
    ASSERT_TRUE(QFile::remove(KeyFile()));
    EXPECT_FALSE(UnprotectData(blob).has_value());
    EXPECT_FALSE(QFile::exists(KeyFile()));
    // This creates a new random key, so the old blob now meets a valid key that is not its own.
    ProtectData("other");
    EXPECT_FALSE(UnprotectData(blob).has_value());
}

TEST_F(DataProtectionTest, AnUnusableKeyFileIsAnError)
{
    ProtectData("first");
    QFile key(KeyFile());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("short");
    key.close();
    EXPECT_THROW(ProtectData("secret"), EDataProtectionException);
    // Still the 5 bytes written above: a damaged key file is reported and not replaced.
    EXPECT_EQ(QFileInfo(KeyFile()).size(), 5);
}

TEST_F(DataProtectionTest, ConcurrentFirstUsesAgreeOnOneKey)
{
    // Sized up front, so each thread writes to its own element and no lock is needed.
    std::vector<QByteArray> blobs(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < blobs.size(); ++i)
        threads.emplace_back([&blobs, i]
                             { blobs[i] = ProtectData(QByteArray::number(qint64(i))); });
    for (auto& thread : threads)
        thread.join();
    // A thread that had sealed with a key other than the one left on disk would fail here.
    for (size_t i = 0; i < blobs.size(); ++i)
        EXPECT_EQ(UnprotectData(blobs[i]), QByteArray::number(qint64(i)));
}
