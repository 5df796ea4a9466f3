#pragma once

#include "TDataset.h"

// The column of aDataset's field aName, -1 when it has none.
inline int FieldIndex(const TDataset& aDataset, const char* aName)
{
    const TField* field = aDataset.FindField(QString::fromLatin1(aName));
    return field ? field->Index() : -1;
}
