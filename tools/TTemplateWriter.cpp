/*
 * Builds a SQLite database under a temporary name and renames it over the target once it is
 * complete. Write opens the temporary file and passes it to Fill, which sets the page options,
 * creates the schema and inserts the rows in one transaction. The rows go through a TRowInserter,
 * which checks texts against the declared column widths, since SQLite doesn't enforce them. An
 * exception on the way ends in Write, which removes the temporary file and throws it on.
 */
#include "TTemplateWriter.h"

#include "TContactsSchema.h"

#include <QFile>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <variant>

namespace
{
using TValue = std::variant<QString, QByteArray>;

struct TField
{
    // A bare pointer, so the name must outlive the field; the callers here pass string literals.
    const char* Column;
    TValue Value;
};

// Inserts rows and checks every text against the width its column declares
// (NVARCHAR(N) or VARCHAR(N)), read from the database itself.
class TRowInserter
{
public:
    explicit TRowInserter(SQLite::Database& aDatabase) : FDatabase(aDatabase) {}

    // Names go into the SQL text unescaped and values are bound, so table and column names must be
    // fixed in code. aFields needs at least one entry: an empty column list isn't valid SQL.
    void Insert(const std::string& aTable, const std::vector<TField>& aFields)
    {
        std::string columns;
        std::string marks;
        for (const TField& field : aFields)
        {
            columns += (columns.empty() ? "\"" : ", \"") + std::string(field.Column) + "\"";
            marks += marks.empty() ? "?" : ", ?";
        }
        SQLite::Statement insert(FDatabase, "INSERT INTO \"" + aTable + "\" (" + columns +
                                                ") VALUES (" + marks + ")");
        // SQLite counts parameters from 1. This pass keeps the order of the first one, so each
        // value meets its column.
        int position = 1;
        for (const TField& field : aFields)
        {
            if (const QString* text = std::get_if<QString>(&field.Value))
            {
                CheckWidth(aTable, field.Column, *text);
                insert.bind(position++, text->toStdString());
            }
            else
            {
                const QByteArray& bytes = std::get<QByteArray>(field.Value);
                if (bytes.isEmpty())
                    insert.bind(position++); // no picture: NULL, not an empty blob
                else
                    insert.bind(position++, bytes.constData(), static_cast<int>(bytes.size()));
            }
        }
        insert.exec();
    }

private:
    void CheckWidth(const std::string& aTable, const std::string& aColumn, const QString& aText)
    {
        const int width = Width(aTable, aColumn);
        // A width of -1 means no limit. For NVARCHAR(50), 50 passes and 51 throws. QString counts
        // UTF-16 units, so a character outside the basic plane counts as two.
        if (width >= 0 && aText.size() > width)
            throw std::runtime_error(aTable + "." + aColumn + " holds at most " +
                                     std::to_string(width) + " characters: \"" +
                                     aText.toStdString() + "\"");
    }

    // Reads a table's widths on first use and keeps them, so the schema must exist before the
    // first Insert. An unknown table gives no rows and ends in the "no column" error.
    int Width(const std::string& aTable, const std::string& aColumn)
    {
        auto& widths = FWidths[aTable];
        if (widths.empty())
        {
            static const QRegularExpression sized(QStringLiteral(R"(^N?VARCHAR\((\d+)\)$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            SQLite::Statement info(FDatabase, "SELECT name, type FROM pragma_table_info(?)");
            info.bind(1, aTable);
            while (info.executeStep())
            {
                const auto match =
                    sized.match(QString::fromStdString(info.getColumn(1).getString()));
                // NVARCHAR(50) gives 50; a type without a length, such as TEXT, gives -1.
                widths[info.getColumn(0).getString()] =
                    match.hasMatch() ? match.captured(1).toInt() : -1;
            }
        }
        const auto found = widths.find(aColumn);
        if (found == widths.end())
            throw std::runtime_error("no column " + aTable + "." + aColumn);
        return found->second;
    }

    SQLite::Database& FDatabase;
    std::map<std::string, std::map<std::string, int>> FWidths;
};

void InsertPictureRows(TRowInserter& aInserter, const std::string& aTable,
                       const std::vector<TPictureRow>& aRows, bool aWithDesc)
{
    for (const TPictureRow& row : aRows)
    {
        if (aWithDesc)
            aInserter.Insert(aTable,
                             {{"name", row.Name}, {"desc", row.Desc}, {"picture", row.Png}});
        else
            aInserter.Insert(aTable, {{"name", row.Name}, {"picture", row.Png}});
    }
}

void Fill(SQLite::Database& aDatabase, const TTemplateContent& aContent)
{
    // Larger pages than the engine's 4 KiB: the search cache, rewritten at
    // every start, then costs a quarter of the file reads and writes.
    aDatabase.exec("PRAGMA page_size = 16384");
    // Pages freed (the old rows of a rebuilt search cache) go back to the
    // file system when the program asks: the file keeps the size of its data.
    aDatabase.exec("PRAGMA auto_vacuum = INCREMENTAL");
    // SQLite applies both settings above directly only while the file has no tables, so the schema
    // must follow them.
    aDatabase.exec(TContactsSchema::Ddl().toStdString());
    // Rolls back on destruction unless committed, and spares a separate commit for each row.
    SQLite::Transaction transaction(aDatabase);
    TRowInserter inserter(aDatabase);
    InsertPictureRows(inserter, TContactsSchema::PhoneTypesTable, aContent.PhoneTypes, true);
    InsertPictureRows(inserter, TContactsSchema::ItemTypesTable, aContent.ItemTypes, true);
    InsertPictureRows(inserter, TContactsSchema::NetstuffTypesTable, aContent.NetstuffTypes, true);
    InsertPictureRows(inserter, "contact_category_pictures", aContent.TagPictures, false);
    for (const TCountryRecord& country : aContent.Countries)
        inserter.Insert("countries", {{"name", country.Name},
                                      {"phone_code", country.PhoneCode},
                                      {"short_code", country.ShortCode},
                                      {"flag_big", country.FlagBig},
                                      {"flag_small", country.FlagSmall}});
    transaction.commit();
}
} // namespace

void TTemplateWriter::Write(const QString& aFileName, const TTemplateContent& aContent)
{
    const std::filesystem::path target = aFileName.toStdString();
    std::filesystem::path part = target;
    part += ".part";
    // A leftover from an interrupted run would be opened as it is, and the schema would meet its
    // old tables.
    std::filesystem::remove(part);
    try
    {
        {
            // The inner scope closes the database before the rename; some platforms refuse to
            // rename an open file.
            SQLite::Database database(part.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            Fill(database, aContent);
        }
        std::filesystem::rename(part, target);
    }
    catch (...)
    {
        // The overload with an error code doesn't throw, so a failed removal can't replace the
        // original exception.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw;
    }
}
