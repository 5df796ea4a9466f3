#pragma once

#include "TTempHome.h"
#include "TdmClient.h"
#include "ZubOptionsLibrary_Intf.h"

#include <QStringList>
#include <memory>

// A throwaway home whose data folder holds a copy of the empty template as
// the contacts database (unless asked not to), and a data module on it that
// calls the real options library of the build's program folder. The errors
// the module reports are collected instead of shown; the SetAllData calls
// are counted.
class TEditorTestData
{
public:
    explicit TEditorTestData(bool aWithDatabase = true);
    ~TEditorTestData();

    QString DataDir() const;
    // A new data module over this home.
    std::unique_ptr<TdmClient> NewClient();

    // "<headline>: <message>" of every error the modules reported.
    QStringList Errors;
    int SetAllDataCalls = 0;
    // Makes every SetAllData call fail as an error response would.
    bool FailSetAllData = false;

    static QString BinDir();

private:
    TTempHome FHome;
};

// Writes aBytes to aFile; false when it cannot.
bool WriteFile(const QString& aFile, const QByteArray& aBytes);
QByteArray ReadFile(const QString& aFile);
