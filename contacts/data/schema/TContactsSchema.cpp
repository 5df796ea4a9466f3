/*
 * Serves the schema text and derives the table list from it by pattern, without running any SQL.
 */
#include "TContactsSchema.h"

#include "ContactsSchemaSql.h"

#include <QRegularExpression>

QString TContactsSchema::Ddl()
{
    return QString::fromUtf8(kContactsSchemaSql);
}

QStringList TContactsSchema::TableNames()
{
    // Read from the DDL itself so that the list cannot drift from it.
    static const QRegularExpression createTable(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+))"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::MultilineOption);
    QStringList names;
    // The name must directly follow CREATE TABLE; with IF NOT EXISTS between them, "IF" would be
    // captured.
    auto matches = createTable.globalMatch(Ddl());
    while (matches.hasNext())
        names << matches.next().captured(1);
    return names;
}
