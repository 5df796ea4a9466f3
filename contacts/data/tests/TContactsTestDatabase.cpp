/*
 * Copies the template before opening it, so that tests write to a file of their own.
 */
#include "TContactsTestDatabase.h"

#include "TABSQuery.h"

#include <QFile>
#include <gtest/gtest.h>

TContactsTestDatabase::TContactsTestDatabase()
    : TTestStatements(FDatabase), FFileName(FHome.Path() + "/qor.ABS")
{
    if (!QFile::copy(TemplateFileName(), FFileName))
        throw std::runtime_error("Cannot copy the empty template");
    // QFile::copy takes over the permissions, so a read-only template would give a copy that
    // cannot be written.
    QFile::setPermissions(FFileName, QFile::ReadOwner | QFile::WriteOwner);
    FDatabase.SetFileName(FFileName);
    FDatabase.Open();
}

QString TContactsTestDatabase::TemplateFileName() const
{
    return QStringLiteral(QOR_TEMPLATES_DIR "/qor_empty.ABS");
}
