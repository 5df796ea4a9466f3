#pragma once

#include "ZubOptionsLibrary_Intf.h"

#include <QStringList>

// Records filled with values that tell their writer apart: every text is long
// and made of the writer's tag, so a value mixed from two writes is caught.
struct TOptionsTestValues
{
    TAsterisk Asterisk;
    TCDR CDR;
    TCommon Common;
    TManager Manager;
};

TOptionsTestValues MakeTestValues(const QString& aWriter);

// The fields in which aActual differs from aExpected, by element name;
// AppDir and DataDir are left out (GetCommon computes them).
QStringList DiffAsterisk(const TAsterisk& aExpected, const TAsterisk& aActual);
QStringList DiffCDR(const TCDR& aExpected, const TCDR& aActual);
QStringList DiffCommon(const TCommon& aExpected, const TCommon& aActual);
QStringList DiffManager(const TManager& aExpected, const TManager& aActual);
