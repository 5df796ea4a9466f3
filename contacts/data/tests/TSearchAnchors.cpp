#include "TSearchAnchors.h"

#include "TSearchIndex.h"

#include <set>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace
{
// A key as the engine stores it.
QByteArray Utf8(const std::u32string& aKey)
{
    return QString::fromUcs4(aKey.data(), qsizetype(aKey.size())).toUtf8();
}

// A piece of one or two characters as a token of the short-text index: the
// code points in hexadecimal, so that every character is a word character.
std::string PieceToken(std::u32string_view aPiece)
{
    std::string token;
    char digits[16];
    for (char32_t c : aPiece)
    {
        std::snprintf(digits, sizeof digits, "x%06x", unsigned(c));
        token += digits;
    }
    return token;
}

// The short-text index holds the pieces of both keys in one column: a
// letter in front tells a name's piece from a number's.
constexpr char NamePiece = 'n';
constexpr char NumberPiece = 'm';

// Every piece of one and two characters of aKey, once each, marked aSide.
void AddPieceTokens(std::set<std::string>& aTokens, const std::u32string& aKey, char aSide)
{
    for (size_t i = 0; i < aKey.size(); ++i)
        for (size_t length = 1; length <= 2 && i + length <= aKey.size(); ++length)
            aTokens.insert(aSide + PieceToken(std::u32string_view(aKey).substr(i, length)));
}

std::string Joined(const std::set<std::string>& aTokens)
{
    std::string text;
    for (const std::string& token : aTokens)
    {
        if (!text.empty())
            text += ' ';
        text += token;
    }
    return text;
}

// Parts the name key from the number key in the trigram index's one column:
// no text a user types holds it, so no trigram across the two matches.
const char KeySeparator[] = "\x01";

// The condition for aKey on one side (aSide: NamePiece or NumberPiece) in
// one of the two full-text indexes.
std::string KeyMatch(const std::u32string& aKey, char aSide)
{
    if (aKey.size() < 3)
        return aSide + PieceToken(aKey);
    std::string phrase;
    for (char c : Utf8(aKey).toStdString())
    {
        if (c == '"')
            phrase += '"';
        phrase += c;
    }
    return "\"" + phrase + '"';
}

struct TCacheRow
{
    qint64 ID = 0;
    bool NullName = true;
    std::string Name;
    std::u32string NameKey;
    std::u32string NumberKey;
};

QString Text(sqlite3_stmt* aStatement, int aColumn)
{
    return QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(aStatement, aColumn)),
        sqlite3_column_bytes(aStatement, aColumn));
}
} // namespace

TSearchAnchors::TSearchAnchors(const QString& aFile)
{
    if (sqlite3_open_v2(aFile.toUtf8().constData(), &FHandle, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("cannot open " + aFile.toStdString());
    Exec("PRAGMA cache_size = -131072");

    // The rows in the results order, with their keys.
    std::vector<TCacheRow> rows;
    size_t mostOfOneName = 1;
    {
        sqlite3_stmt* read = Prepare("SELECT id, name, number FROM fulltextsearch ORDER BY name, "
                                     "item_type_id, number, phone_type_id, id");
        size_t run = 0;
        while (sqlite3_step(read) == SQLITE_ROW)
        {
            TCacheRow row;
            row.ID = sqlite3_column_int64(read, 0);
            row.NullName = sqlite3_column_type(read, 1) == SQLITE_NULL;
            const QString name = Text(read, 1);
            row.Name = name.toStdString();
            row.NameKey = TSearchIndex::NameKey(name);
            if (sqlite3_column_type(read, 2) != SQLITE_NULL)
                row.NumberKey = TSearchIndex::NumberKey(Text(read, 2));
            const bool sameName = !rows.empty() && rows.back().NullName == row.NullName &&
                                  rows.back().Name == row.Name;
            run = sameName ? run + 1 : 1;
            mostOfOneName = std::max(mostOfOneName, run);
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(read);
    }
    FRowCount = rows.size();
    while ((size_t(1) << FNameShift) < mostOfOneName + 1)
        ++FNameShift;

    Exec("CREATE TABLE temp.anchor_rows (rank INTEGER PRIMARY KEY, id INTEGER, name_key TEXT, "
         "number_key TEXT)");
    // FTS5's fastest layout for these searches: one column per index (the
    // trigrams of the name key, a separator and the number key; the pieces
    // of both keys, marked), and no positions where no phrase needs them.
    Exec("CREATE VIRTUAL TABLE temp.anchor_long USING fts5(keys, content = '', "
         "columnsize = 0, tokenize = 'trigram case_sensitive 1')");
    Exec("CREATE VIRTUAL TABLE temp.anchor_short USING fts5(pieces, content = '', "
         "columnsize = 0, detail = none, tokenize = 'ascii')");
    Exec("BEGIN");
    sqlite3_stmt* keys = Prepare("INSERT INTO anchor_rows VALUES (?1, ?2, ?3, ?4)");
    sqlite3_stmt* longKeys = Prepare("INSERT INTO anchor_long (rowid, keys) VALUES (?1, ?2)");
    sqlite3_stmt* shortKeys =
        Prepare("INSERT INTO anchor_short (rowid, pieces) VALUES (?1, ?2)");
    qint64 name = 0;
    qint64 inName = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const TCacheRow& row = rows[i];
        if (i > 0 && (rows[i - 1].NullName != row.NullName || rows[i - 1].Name != row.Name))
        {
            ++name;
            inName = 0;
        }
        const qint64 rank = (name << FNameShift) | inName++;
        const QByteArray nameKey = Utf8(row.NameKey);
        const QByteArray numberKey = Utf8(row.NumberKey);
        const QByteArray bothKeys = nameKey + KeySeparator + numberKey;
        std::set<std::string> pieceTokens;
        AddPieceTokens(pieceTokens, row.NameKey, NamePiece);
        AddPieceTokens(pieceTokens, row.NumberKey, NumberPiece);
        const std::string pieces = Joined(pieceTokens);
        sqlite3_bind_int64(keys, 1, rank);
        sqlite3_bind_int64(keys, 2, row.ID);
        sqlite3_bind_text(keys, 3, nameKey.constData(), int(nameKey.size()), SQLITE_STATIC);
        sqlite3_bind_text(keys, 4, numberKey.constData(), int(numberKey.size()), SQLITE_STATIC);
        sqlite3_bind_int64(longKeys, 1, rank);
        sqlite3_bind_text(longKeys, 2, bothKeys.constData(), int(bothKeys.size()), SQLITE_STATIC);
        sqlite3_bind_int64(shortKeys, 1, rank);
        sqlite3_bind_text(shortKeys, 2, pieces.c_str(), int(pieces.size()), SQLITE_STATIC);
        for (sqlite3_stmt* insert : {keys, longKeys, shortKeys})
        {
            if (sqlite3_step(insert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(FHandle));
            sqlite3_reset(insert);
        }
    }
    for (sqlite3_stmt* insert : {keys, longKeys, shortKeys})
        sqlite3_finalize(insert);
    Exec("COMMIT");
    // One b-tree per index, as after a long time of merges.
    Exec("INSERT INTO anchor_long (anchor_long) VALUES ('optimize')");
    Exec("INSERT INTO anchor_short (anchor_short) VALUES ('optimize')");
    FShownRow = Prepare("SELECT f.* FROM anchor_rows r JOIN fulltextsearch f ON f.id = r.id "
                        "WHERE r.rank = ?1");
}

TSearchAnchors::~TSearchAnchors()
{
    sqlite3_finalize(FShownRow);
    sqlite3_close(FHandle);
}

void TSearchAnchors::Exec(const char* aSQL)
{
    char* error = nullptr;
    if (sqlite3_exec(FHandle, aSQL, nullptr, nullptr, &error) != SQLITE_OK)
    {
        const std::string message = std::string(aSQL) + ": " + (error ? error : "");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

sqlite3_stmt* TSearchAnchors::Prepare(const QString& aSQL)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FHandle, aSQL.toUtf8().constData(), -1, &statement, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(aSQL.toStdString() + ": " + sqlite3_errmsg(FHandle));
    return statement;
}

TSearchAnchors::TAnswer TSearchAnchors::Answer(sqlite3_stmt* aStatement)
{
    TAnswer answer;
    std::vector<qint64> shown;
    qint64 lastName = -1;
    while (sqlite3_step(aStatement) == SQLITE_ROW)
    {
        const qint64 rank = sqlite3_column_int64(aStatement, 0);
        if (rank >> FNameShift != lastName)
            ++answer.Names;
        lastName = rank >> FNameShift;
        if (answer.Rows++ < Shown)
            shown.push_back(rank);
    }
    sqlite3_finalize(aStatement);
    for (qint64 rank : shown)
    {
        sqlite3_bind_int64(FShownRow, 1, rank);
        if (sqlite3_step(FShownRow) == SQLITE_ROW)
        {
            for (int column = 1; column < sqlite3_column_count(FShownRow); ++column)
                sqlite3_column_value(FShownRow, column);
            answer.ShownIDs.push_back(sqlite3_column_int64(FShownRow, 0));
        }
        sqlite3_reset(FShownRow);
    }
    return answer;
}

TSearchAnchors::TAnswer TSearchAnchors::FullText(const QString& aText)
{
    if (aText.contains('%') || aText.contains('_'))
    {
        TAnswer answer = Scan(aText);
        answer.Scanned = true;
        return answer;
    }
    const std::u32string nameKey = TSearchIndex::NameKey(aText);
    const std::u32string numberKey = TSearchIndex::NumberKey(aText);
    const auto table = [](const std::u32string& aKey)
    { return aKey.size() < 3 ? "anchor_short" : "anchor_long"; };
    const std::string nameMatch = KeyMatch(nameKey, NamePiece);
    const std::string numberMatch = KeyMatch(numberKey, NumberPiece);
    sqlite3_stmt* statement = nullptr;
    if (std::string(table(nameKey)) == table(numberKey))
    {
        statement = Prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1 ORDER BY rowid")
                                .arg(QLatin1String(table(nameKey))));
        // In the one trigram column the same key on both sides is one phrase.
        const std::string match =
            nameMatch == numberMatch ? nameMatch : nameMatch + " OR " + numberMatch;
        sqlite3_bind_text(statement, 1, match.c_str(), int(match.size()), SQLITE_TRANSIENT);
    }
    else
    {
        statement =
            Prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1 UNION SELECT rowid "
                                   "FROM %2 WHERE %2 MATCH ?2 ORDER BY 1")
                        .arg(QLatin1String(table(nameKey)), QLatin1String(table(numberKey))));
        sqlite3_bind_text(statement, 1, nameMatch.c_str(), int(nameMatch.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, numberMatch.c_str(), int(numberMatch.size()),
                          SQLITE_TRANSIENT);
    }
    return Answer(statement);
}

TSearchAnchors::TAnswer TSearchAnchors::Scan(const QString& aText)
{
    // The keys are folded already: LIKE's own folding of ASCII letters finds
    // nothing more.
    sqlite3_stmt* statement =
        Prepare("SELECT rank FROM anchor_rows WHERE name_key LIKE ?1 OR number_key LIKE ?2");
    const QByteArray names = Utf8(TSearchIndex::NameKey('%' + aText + '%'));
    const QByteArray numbers = Utf8(TSearchIndex::NumberKey('%' + aText + '%'));
    sqlite3_bind_text(statement, 1, names.constData(), int(names.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, numbers.constData(), int(numbers.size()), SQLITE_TRANSIENT);
    return Answer(statement);
}
