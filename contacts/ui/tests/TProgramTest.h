#pragma once

#include "TContactsStartup.h"
#include "TModalDialogSpy.h"
#include "TTempHome.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

class TdmABSData;
class TfrmContactView;

// The contacts program started for real in a throwaway home: a program folder
// with the libraries it loads, and a copy of the empty template as its
// database, filled by the test before the start.
class TProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { FStartup.reset(); }

    QString ProgramDir() const { return FProgramDir.path() + "/"; }
    static QString DatabaseFile();
    // Statements on the database file through a connection of the test's own,
    // so that what is checked does not go through the code under test.
    static QVariant FileValue(const QString& aSql, const QVariantMap& aParameters = {});
    static qint64 FileExec(const QString& aSql, const QVariantMap& aParameters = {});
    // The start-up table run for real; FStartup.reset() is what Exit leaves
    // to the end of the program.
    void StartProgram();
    TfrmContactView& Window() const;
    // The program's database module.
    TdmABSData& DataModule() const;

    TTempHome FHome;
    QTemporaryDir FProgramDir;
    TModalDialogSpy FSpy;
    std::unique_ptr<TContactsStartup> FStartup;
};
