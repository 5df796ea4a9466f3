/*
 * Gives tests of the database module a whole program environment with real options and real
 * dialogs. SetUp first lays out the files and then makes the options client; the module itself is
 * made by the first call of Data, so a test can still change files or options before that. Exec,
 * Value and LastId use the module's own connection and bypass its datasets, which need a Refresh
 * to show what was written. TProgressWatcher stands apart and is made by the tests that need it.
 */
#pragma once

#include "TABSQuery.h"
#include "TDatabaseDialogs.h"
#include "TModalDialogSpy.h"
#include "TTempHome.h"
#include "TZubDatabaseLocations.h"
#include "TdmABSData.h"
#include "TdmZubOptions.h"
#include "TfrmDBOperationProgress.h"
#include "uQorOptionsUtil.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Records the progress windows that show, and presses Cancel in them on request.
class TProgressWatcher : public QObject
{
public:
    struct TSeen
    {
        TDBOperation Operation;
        QString Message;
    };
    // A filter on the application sees the events of all widgets, so windows that the module makes
    // later are caught too. The QApplication must exist before and after this object.
    TProgressWatcher() { qApp->installEventFilter(this); }
    ~TProgressWatcher() override { qApp->removeEventFilter(this); }
    QList<TSeen> Seen;
    bool PressCancel = false;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Show)
        {
            if (auto* window = qobject_cast<TfrmDBOperationProgress*>(aWatched))
            {
                // Recorded before the click, which runs the connected handlers at once.
                Seen.push_back({window->DBOperation(), window->MessageText()});
                // The button is found by its object name, which must stay in step with the form.
                if (PressCancel)
                    window->findChild<QPushButton*>("cxBtnCancel")->click();
            }
        }
        // Only watches: the window still gets its event.
        return false;
    }
};

// A program folder with the real options library, a data folder with a copy
// of the empty template as the database and as the template, the options
// client and then the module under test.
class ABSDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* file : {"QorOptions.dll", "JexSkins.dll"})
            ASSERT_TRUE(QFile::copy(QorBuildBinDir() + "/" + file, ProgramDir() + file));
        // Opening for writing creates the file; it stays empty.
        QFile editor(ProgramDir() + "QorOptionsView.exe");
        ASSERT_TRUE(editor.open(QIODevice::WriteOnly));
        editor.close();
        ASSERT_TRUE(QDir().mkpath(GetEmptyDatabaseDir()));
        ASSERT_TRUE(QFile::copy(Template(), DatabaseFile()));
        ASSERT_TRUE(QFile::copy(Template(), GetEmptyDatabaseDir() + "qor_empty.ABS"));
        // Comes last, when the program folder is complete.
        FOptions = std::make_unique<TdmZubOptions>(ProgramDir());
    }
    void TearDown() override
    {
        // The module's locations hold a plain pointer to the options client, so the module must go
        // first.
        FData.reset();
        FOptions.reset();
    }

    static QString Template() { return QString(QOR_TEMPLATES_DIR) + "/qor_empty.ABS"; }
    QString ProgramDir() const { return FProgramDir.path() + "/"; }
    static QString DatabaseFile() { return GetDataDir() + "qor.ABS"; }
    static QString BackupDir() { return GetDataDir() + "backup/"; }

    TdmABSData& Data()
    {
        if (!FData)
        {
            auto dialogs = std::make_unique<TDatabaseDialogs>();
            // Kept before the ownership moves into the module; afterwards the local pointer is
            // null.
            FDialogs = dialogs.get();
            FData = std::make_unique<TdmABSData>(
                std::make_unique<TZubDatabaseLocations>(FOptions.get()), std::move(dialogs));
        }
        return *FData;
    }
    // The progress window of the running maintenance operation; null otherwise.
    TfrmDBOperationProgress* ProgressWindow()
    {
        // Makes the module if need be, because FDialogs is null until then.
        Data();
        return FDialogs->ProgressWindow();
    }
    // A failed assertion leaves only this helper; the calling test goes on.
    void OpenAll()
    {
        ASSERT_TRUE(Data().OpenDatabase());
        ASSERT_TRUE(Data().OpenTables());
    }
    // A statement of the test's own on the module's connection.
    void Exec(const QString& aSQL, const QVariantMap& aParams = {})
    {
        TABSQuery query(&Data().dbZubAbsolute);
        query.SetSQL(aSQL);
        for (auto it = aParams.begin(); it != aParams.end(); ++it)
            query.SetParam(it.key(), it.value());
        query.ExecSQL();
    }
    QVariant Value(const QString& aSQL)
    {
        TABSQuery query(&Data().dbZubAbsolute);
        query.SetSQL(aSQL);
        query.Open();
        return query.IsEmpty() ? QVariant() : query.Fields(0).Value();
    }
    qint64 LastId() { return Data().dbZubAbsolute.LastInsertId(); }

    // Members are destroyed in reverse order, so the folders outlast the objects declared after
    // them.
    TTempHome FHome;
    QTemporaryDir FProgramDir;
    TModalDialogSpy FSpy;
    std::unique_ptr<TdmZubOptions> FOptions;
    std::unique_ptr<TdmABSData> FData;
    // Owned by FData.
    TDatabaseDialogs* FDialogs = nullptr;
};
