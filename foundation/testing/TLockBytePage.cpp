/*
 * Moves SQLite's pending byte, announces the new offset in the environment, and undoes both on
 * destruction if the move succeeded.
 */
#include "TLockBytePage.h"

#include <QByteArray>
#include <sqlite3.h>

namespace
{
const char kVariable[] = "QOR_PENDING_BYTE";
}

TLockBytePage::TLockBytePage(bool aMove) : FMove(aMove)
{
    if (!FMove)
        return;
    // Returns the previous offset, kept for the destructor.
    FBefore = sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, kMovedTo);
    if (FBefore > 0)
        qputenv(kVariable, QByteArray::number(kMovedTo));
}

TLockBytePage::~TLockBytePage()
{
    if (FBefore <= 0)
        return;
    sqlite3_test_control(SQLITE_TESTCTRL_PENDING_BYTE, FBefore);
    qunsetenv(kVariable);
}
