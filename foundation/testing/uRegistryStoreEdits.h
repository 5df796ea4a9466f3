#pragma once

#include <QString>
#include <string>

// Changes to the registry store made past the registry's own rules, as
// another program or a damaged file would leave it. A statement that fails
// fails the running test.

// Runs aSql on the store file aStore.
void ExecInStore(const QString& aStore, const std::string& aSql);
// Gives every value named aName the type code aType, known here or not.
void SetStoredType(const QString& aStore, const QString& aName, int aType);
