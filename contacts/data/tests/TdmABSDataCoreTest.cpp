// The database module in a program without widgets (this program links no Qt
// Widgets, see qor_no_widgets): its failures and the progress of its
// maintenance reach the interfaces it was given, and nothing else.
#include "TDatabaseFeedback.h"
#include "TDatabaseLocations.h"
#include "TdmABSData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Writes down every call, one line each.
class TRecordingFeedback : public TDatabaseFeedback
{
public:
    explicit TRecordingFeedback(QStringList& aLog) : FLog(aLog) {}
    void Begin(const QString& aMessage, TDBOperation aOperation, bool aShowCancel) override
    {
        // Kept until End, so that Showing answers as a visible window would.
        FShowing = true;
        // The operation and the flag are written as numbers; a flag of 0 means that no Cancel is
        // offered.
        FLog << QStringLiteral("begin %1 %2 %3").arg(aMessage).arg(aOperation).arg(aShowCancel);
    }
    bool Showing() const override { return FShowing; }
    void SetLimits(int aMin, int aMax) override
    {
        FLog << QStringLiteral("limits %1 %2").arg(aMin).arg(aMax);
    }
    // Not logged: the steps would add lines, and the backup test expects exactly four.
    void StepTo(int) override {}
    void Finish(const QString& aMessage) override { FLog << "finish " + aMessage; }
    bool Cancelled() const override { return false; }
    void End() override
    {
        // An End without a Begin before it leaves no line, so "end" in the log proves that
        // something was showing.
        if (FShowing)
            FLog << QStringLiteral("end");
        FShowing = false;
    }
    void KeepResponsive() override {}
    void ShowError(const QString& aCaption, const QString& aHeadline, const QString& aText) override
    {
        FLog << QStringLiteral("error %1|%2|%3").arg(aCaption, aHeadline, aText);
    }
    // Only noted, so the test goes on after the module has asked for the end of the program.
    void Terminate() override { FLog << QStringLiteral("terminate"); }

private:
    QStringList& FLog;
    bool FShowing = false;
};

// Puts everything into one folder. FDir ends with a slash because the names are appended to it
// directly.
class TFolderLocations : public TDatabaseLocations
{
public:
    explicit TFolderLocations(const QString& aDir) : FDir(aDir + '/') {}
    QString DataDir() const override { return FDir; }
    QString DatabaseName() const override { return QStringLiteral("qor.ABS"); }
    QString EmptyDBFullName() const override { return FDir + "qor_empty.ABS"; }
    QString DefaultDBFullName() const override { return FDir + "qor.ABS"; }
    QString BackupPath() const override { return FDir + "backup/"; }
    void SetOnDefaultsChanged(TDefaultsEvent) override {}
    void RefreshDefaults() override {}

private:
    QString FDir;
};

// The feedback object keeps a reference to FLog. The modules are local to the tests and so are
// gone before the fixture and its log.
class DatabaseWithoutWindowsTest : public ::testing::Test
{
protected:
    std::unique_ptr<TdmABSData> Make()
    {
        return std::make_unique<TdmABSData>(std::make_unique<TFolderLocations>(FDir.path()),
                                            std::make_unique<TRecordingFeedback>(FLog));
    }
    // The same empty template becomes both the database and the template that EmptyDBFullName
    // points to.
    void CopyTemplate()
    {
        const QString source = QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
        ASSERT_TRUE(QFile::copy(source, FDir.filePath("qor.ABS")));
        ASSERT_TRUE(QFile::copy(source, FDir.filePath("qor_empty.ABS")));
    }

    QTemporaryDir FDir;
    QStringList FLog;
};
} // namespace

TEST_F(DatabaseWithoutWindowsTest, MissingFilesAreReportedAndEndTheProgram)
{
    // The folder is empty, and the constructor alone must report that: nothing else is called
    // before the log is read.
    auto data = Make();
    ASSERT_FALSE(FLog.isEmpty());
    EXPECT_TRUE(FLog.first().startsWith("error Error|Database file/directory missing|"))
        << FLog.first().toStdString();
    EXPECT_TRUE(FLog.first().contains("Database file is missing " + FDir.path() + "/qor.ABS"));
    EXPECT_TRUE(FLog.contains("terminate"));
}

TEST_F(DatabaseWithoutWindowsTest, BackupShowsItsProgressThroughTheInterface)
{
    CopyTemplate();
    auto data = Make();
    // With both files in place the constructor must stay silent; a line from it would shift the
    // indexes used below.
    ASSERT_TRUE(FLog.isEmpty()) << FLog.join('\n').toStdString();
    ASSERT_TRUE(data->BackupDatabase());
    const QStringList backups = data->GetBackupFilesList();
    ASSERT_EQ(backups.size(), 1);
    ASSERT_EQ(FLog.size(), 4) << FLog.join('\n').toStdString();
    // The name of the backup file is taken from the list of backups, since the test doesn't know
    // it beforehand.
    EXPECT_EQ(FLog[0], QStringLiteral("begin qor.ABS -> %1 %2 0")
                           .arg(QFileInfo(backups.first()).fileName())
                           .arg(dboBackup));
    // Only the lower limit is fixed; the upper one is left open.
    EXPECT_TRUE(FLog[1].startsWith("limits 1 ")) << FLog[1].toStdString();
    EXPECT_EQ(FLog[2], "finish Database Operation Finished!");
    EXPECT_EQ(FLog[3], "end");
}

TEST_F(DatabaseWithoutWindowsTest, WithoutFeedbackTheModuleStillWorks)
{
    CopyTemplate();
    // Without the second argument the module has no feedback to call, neither in the backup nor
    // while opening.
    TdmABSData data(std::make_unique<TFolderLocations>(FDir.path()));
    EXPECT_TRUE(data.BackupDatabase());
    ASSERT_TRUE(data.OpenDatabase());
    ASSERT_TRUE(data.OpenTables());
    EXPECT_TRUE(data.DatabaseIsEmpty());
}

int main(int argc, char** argv)
{
    // A core application is enough without widgets. It is made before the tests run and outlives
    // them all.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
