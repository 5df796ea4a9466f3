/*
 * Tests TABSQuery and the scan for parameter names: splitting a script into statements, binding
 * named parameters, reading result rows, and comparing text without regard to case beyond ASCII.
 * ExecSQL runs a script for its effects; Open runs one too and keeps a result set as read-only
 * rows, which the tests then walk through or read by position. The name scan works on text alone,
 * so its suite does not use the database fixture.
 */
#include "TABSQuery.h"
#include "EDatabaseError.h"
#include "TTestDatabase.h"
#include "uSqlText.h"

#include <gtest/gtest.h>

namespace
{
class QueryTest : public ::testing::Test
{
protected:
    TTestDatabase FDb;

    QStringList Column(TABSQuery& aQuery, const QString& aField)
    {
        // Rewinds before reading, so the helper can be called twice on one open query; afterwards
        // the query stands at its end.
        QStringList values;
        for (aQuery.First(); !aQuery.Eof(); aQuery.Next())
            values << aQuery.FieldByName(aField).AsString();
        return values;
    }
};
} // namespace

TEST_F(QueryTest, ScriptSplitsAtSemicolonsOutsideLiterals)
{
    TABSQuery query(&FDb.Database());
    // The first statement has a semicolon in a literal and the comment has one too; neither may
    // split the text. The statement after the comment names a missing table, so the run stops
    // there and 'never' is not inserted.
    query.SetSQL(QStringList{"INSERT INTO companies (name) VALUES ('a;b');",
                             "-- a comment; with a semicolon", "INSERT INTO nothing VALUES (1);",
                             "INSERT INTO companies (name) VALUES ('never');"});
    EXPECT_THROW(query.ExecSQL(), EDatabaseError);
    EXPECT_EQ(FDb.CountRows("companies"), 1); // what ran before the failure stays done
    query.SetSQL(QStringList{"INSERT INTO companies (name) VALUES ('c' || ';' || 'd'); /* ; */",
                             "CREATE TABLE NewTable AS SELECT * FROM companies;",
                             "INSERT INTO companies (name) SELECT name || '!' FROM NewTable;",
                             "DROP TABLE IF EXISTS NewTable;  "});
    query.ExecSQL();
    // Counts over the whole script: one row for 'c;d' and two for the copies of 'a;b' and 'c;d'
    // made through NewTable, 1 + 2 = 3.
    EXPECT_EQ(query.RowsAffected(), 3);
    TABSQuery names(&FDb.Database());
    names.SetSQL("select name from companies\norder by id; ");
    names.Open();
    EXPECT_EQ(Column(names, "name"), (QStringList{"a;b", "c;d", "a;b!", "c;d!"}));
    EXPECT_TRUE(names.ReadOnly());
    EXPECT_THROW(names.Edit(), EDatabaseError);
    EXPECT_THROW(names.Append(), EDatabaseError);
}

TEST_F(QueryTest, OpenKeepsTheRowsOfTheLastStatementThatReturnsRows)
{
    TABSQuery query(&FDb.Database());
    // Four statements, of which the second and third return rows. The third one's two columns are
    // kept, and the DELETE after it does not clear them.
    query.SetSQL("INSERT INTO companies (name) VALUES ('x'); SELECT count(*) AS n FROM companies; "
                 "SELECT name, 5 AS five FROM companies; DELETE FROM states_areas");
    query.Open();
    EXPECT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.FieldByName("name").AsString(), "x");
    EXPECT_EQ(query.FieldByName("five").AsInteger(), 5);
    // Type and width come from the declared column behind the result, not from the value 'x'.
    EXPECT_EQ(query.FieldByName("name").DataType(), ftWideString);
    EXPECT_EQ(query.FieldByName("name").Size(), 50);
    TABSQuery none(&FDb.Database());
    none.SetSQL("DELETE FROM companies");
    EXPECT_THROW(none.Open(), EDatabaseError);
}

TEST_F(QueryTest, NamedParametersAreBoundAsValues)
{
    FDb.Execute(
        "INSERT INTO contacts (name, lastname) VALUES ('Anna', 'Smith'), ('Bert', 'Jones')");
    TABSQuery query(&FDb.Database());
    query.SetSQL(
        "SELECT cc.id, cc.name, c2.name FROM contacts cc JOIN contacts c2 ON c2.id = cc.id "
        "WHERE cc.lastname = :LastName OR cc.name = :lastname OR cc.id = :Id");
    // Three placeholders but two names: LastName and lastname are one parameter, listed with the
    // spelling met first.
    EXPECT_EQ(query.ParamNames(), (QStringList{"LastName", "Id"}));
    // The name may be given in another case or with its colon. No id is -1, so that condition
    // matches nothing.
    query.SetParam("LASTNAME", "Jones");
    query.SetParam(":Id", -1);
    EXPECT_THROW(query.SetParam("Other", 1), EDatabaseError);
    query.Open();
    EXPECT_EQ(Column(query, "name"), QStringList{"Bert"});
    EXPECT_EQ(Column(query, "name_1"), QStringList{"Bert"}); // a repeated name gets a suffix
    // A value is never read as statement text.
    query.Close();
    // Pasted into the text, this would make the condition true for every row; bound as a value it
    // is just a last name nobody has.
    query.SetParam("LastName", "x' OR '1'='1");
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    // Values of names that the new text keeps survive a change of text.
    query.SetSQL("SELECT name FROM contacts WHERE lastname = :lastname");
    EXPECT_EQ(query.Param("lastname").toString(), "x' OR '1'='1");
    query.SetParam("lastname", "Smith");
    query.Open();
    EXPECT_EQ(Column(query, "name"), QStringList{"Anna"});
    // An empty parameter is an empty value.
    TABSQuery update(&FDb.Database());
    update.SetSQL("UPDATE contacts SET company_id = :company WHERE name = :name");
    // company gets no value here, yet the statement runs and changes Anna's row.
    update.SetParam("name", "Anna");
    update.ExecSQL();
    EXPECT_EQ(update.RowsAffected(), 1);
}

namespace
{
struct TParamCase
{
    const char* Name;
    const char* Sql;
    QStringList Expected;
};

class ParamScanTest : public ::testing::TestWithParam<TParamCase>
{
};
} // namespace

TEST_P(ParamScanTest, FindsParametersOutsideQuotesAndComments)
{
    EXPECT_EQ(ScanParamNames(QString::fromUtf8(GetParam().Sql)), GetParam().Expected);
}

// In 'it''s :no' the doubled quote does not end the literal, so :no stays text. A name ends at the
// first character that cannot belong to it, as in ':ContactID)'.
INSTANTIATE_TEST_SUITE_P(
    Query, ParamScanTest,
    ::testing::Values(
        TParamCase{"Plain", "select * from t where a = :A and b = :b_2", {"A", "b_2"}},
        TParamCase{"RepeatedWithOtherCase", "where a = :x or b = :X", {"x"}},
        TParamCase{"InsideLiteral", "where a = ':no' and b = 'it''s :no' and c = :yes", {"yes"}},
        TParamCase{
            "InsideQuotedName", "select \":no\", [:no], `:no` from t where c = :yes", {"yes"}},
        TParamCase{"InsideComments", "-- :no\nselect /* :no */ :yes", {"yes"}},
        TParamCase{"TimeLiteralIsText", "select '12:30:00'", {}},
        TParamCase{"SpaceAfterColon", "where a =  :ContactID);", {"ContactID"}}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

namespace
{
struct TCaseCase
{
    const char* Name;
    const char* Sql;
    bool Expected;
};

class UnicodeCaseTest : public QueryTest, public ::testing::WithParamInterface<TCaseCase>
{
};
} // namespace

TEST_P(UnicodeCaseTest, ComparesWithoutCaseBeyondAscii)
{
    TABSQuery query(&FDb.Database());
    // A comparison gives 1 or 0 in SQLite, which is read below as a truth value.
    query.SetSQL(QString::fromUtf8("SELECT (") + QString::fromUtf8(GetParam().Sql) + ") AS result");
    query.Open();
    EXPECT_EQ(query.FieldByName("result").AsInteger() != 0, GetParam().Expected);
}

// SQLite's built-in lower, upper and LIKE fold ASCII letters only unless extended, so these cases
// need functions the connection supplies. Upper case may be longer (ß becomes SS), and an emoji,
// two UTF-16 units, counts as one character for the underscore. In LikeNull, coalesce turns the
// null result into 7.
INSTANTIATE_TEST_SUITE_P(
    Query, UnicodeCaseTest,
    ::testing::Values(TCaseCase{"LowerUmlaut", "lower('ÄÖÜ') = 'äöü'", true},
                      TCaseCase{"LowerCyrillic", "lower('ЖУК') = 'жук'", true},
                      TCaseCase{"UpperUmlaut", "upper('straße') = 'STRASSE'", true},
                      TCaseCase{"LikeUmlaut", "'Ärger' LIKE '%ä%'", true},
                      TCaseCase{"LikeGreek", "'ΣΟΦΙΑ' LIKE 'σοφ_α'", true},
                      TCaseCase{"LikeNoMatch", "'Ärger' LIKE 'o%'", false},
                      TCaseCase{"LikeUnderscoreIsOneCharacter", "'🙂x' LIKE '_x'", true},
                      TCaseCase{"LikeEscape", "'50%' LIKE '50\\%' ESCAPE '\\'", true},
                      TCaseCase{"LikeEscapeNoWildcard", "'50x' LIKE '50\\%' ESCAPE '\\'", false},
                      TCaseCase{"LikePercentOnly", "'' LIKE '%'", true},
                      TCaseCase{"LikeNull", "coalesce(NULL LIKE '%', 7) = 7", true}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST_F(QueryTest, LoweredSearchFindsUmlautsWhateverTheirCase)
{
    FDb.Execute(QString::fromUtf8(
        "INSERT INTO contacts (name, lastname) VALUES ('ägidius', 'Öztürk'), ('Bert', 'Jones')"));
    TABSQuery query(&FDb.Database());
    query.SetSQL("SELECT id FROM contacts WHERE lower(name) = lower(:name) AND "
                 "lower(lastname) = lower(:lastname)");
    query.SetParam("name", QString::fromUtf8("ÄGIDIUS"));
    query.SetParam("lastname", QString::fromUtf8("öztürk"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    TABSQuery like(&FDb.Database());
    like.SetSQL("SELECT name FROM contacts WHERE lastname LIKE :text");
    like.SetParam("text", QString::fromUtf8("%ÖZ%"));
    like.Open();
    EXPECT_EQ(like.FieldByName("name").AsString(), QString::fromUtf8("ägidius"));
}

TEST_F(QueryTest, RepeatedValuesReadTheSameAsDistinctOnes)
{
    // Rows repeat a few texts and blobs, a text and a blob with the same bytes
    // stay apart, and a column of distinct values (past the point where
    // sharing stops being tried) reads every value.
    TABSQuery query(&FDb.Database());
    // Row 7 as an example: 7 % 3 = 1 gives the blob with the bytes of 'ab', 7 % 5 = 2 is not null
    // and 7 % 4 = 3 gives 'code3'. Row 8 has the text 'ab' with the same bytes, so sharing by
    // content alone would mix up the two types.
    query.SetSQL("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)\n"
                 "SELECT i,\n"
                 "  CASE i % 3 WHEN 0 THEN x'00ff' WHEN 1 THEN x'6162' ELSE 'ab' END AS mixed,\n"
                 "  CASE WHEN i % 5 = 0 THEN NULL ELSE 'code' || (i % 4) END AS code,\n"
                 "  'unique ' || i AS name\n"
                 "FROM n ORDER BY i");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 200);
    for (int row = 0; row < query.RecordCount(); ++row)
    {
        SCOPED_TRACE(row);
        const QVariant mixed = query.RowValue(row, 1);
        EXPECT_EQ(mixed.typeId(), row % 3 == 2 ? QMetaType::QString : QMetaType::QByteArray);
        if (row % 3 == 2)
            EXPECT_EQ(mixed, QVariant(QStringLiteral("ab")));
        else
            EXPECT_EQ(mixed, QVariant(row % 3 ? QByteArray("ab") : QByteArray("\0\xff", 2)));
        const QVariant code = query.RowValue(row, 2);
        if (row % 5 == 0)
            EXPECT_TRUE(code.isNull());
        else
            EXPECT_EQ(code.toString(), QStringLiteral("code%1").arg(row % 4));
        EXPECT_EQ(query.RowValue(row, 3).toString(), QStringLiteral("unique %1").arg(row));
    }
}
