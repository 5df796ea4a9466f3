/*
 * Gives the report tests a database that is easy to fill and a way to read a finished
 * QTextDocument back as lines of text. DumpReport walks the top level of the document and turns
 * headings, rules and tables into lines, with DumpParagraph reading the single paragraphs.
 * TableLines keeps just the tables of such a dump, for comparison with an HTML page.
 * ContactReportTest opens the database and adds one country and one city, to which AddNumber and
 * AddAddress then refer, so its SetUp has to run before them.
 */
#pragma once

#include "TContactReportBuilder.h"
#include "TdmABSDataFixture.h"
#include "uHtmlTables.h"

#include <QBuffer>
#include <QImage>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// The report's content as lines: "H1 text" / "H2 text" for headings, "P text"
// for other paragraphs, "---" for a horizontal line, and one line per table
// row of paragraphs, "a | b" (pictures as "[WxH]"), after a "table" line.
inline QString DumpParagraph(const QTextBlock& aBlock)
{
    QString text;
    for (auto it = aBlock.begin(); !it.atEnd(); ++it)
    {
        const QTextFragment fragment = it.fragment();
        // Qt keeps a picture in the text as a placeholder character with an image format. The
        // character says nothing in a comparison, so the size from the format is written instead.
        if (fragment.charFormat().isImageFormat())
        {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // This is the size at which the picture is shown, not that of its data: a 300 x 200
            // picture scaled for the report gives "[225x150]".
            text += QStringLiteral("[%1x%2]").arg(image.width()).arg(image.height());
        }
        else
            text += fragment.text();
    }
    return text;
}

inline QStringList DumpReport(const QTextDocument& aDocument)
{
    QStringList lines;
    bool afterTable = false;
    for (auto it = aDocument.rootFrame()->begin(); !it.atEnd(); ++it)
    {
        // For a plain paragraph currentFrame() is null, and qobject_cast of null gives null, so
        // the code falls through to the paragraph part below.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
        {
            afterTable = true;
            lines << QStringLiteral("table");
            QList<QStringList> columns;
            // Only row 0 is read, because the lines of a report table are the paragraphs inside
            // its cells and not table rows. SideBySide then joins the first paragraphs of all
            // columns, the second ones and so on.
            for (int column = 0; column < table->columns(); ++column)
            {
                QStringList cell;
                const QTextTableCell tableCell = table->cellAt(0, column);
                for (auto cellIt = tableCell.begin(); !cellIt.atEnd(); ++cellIt)
                    cell << DumpParagraph(cellIt.currentBlock());
                columns << cell;
            }
            lines << SideBySide(columns);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const bool ruled =
            block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        // The empty paragraph every table is followed by takes no room.
        const bool roomless = afterTable && block.length() == 1 && !ruled;
        // Cleared after one paragraph, so only the one directly behind a table can be dropped; an
        // empty paragraph further on still shows up as "P ".
        afterTable = false;
        if (roomless)
            continue;
        if (ruled)
        {
            lines << QStringLiteral("---");
            continue;
        }
        const QString text = DumpParagraph(block);
        // Headings are recognised by the style number stored in the character format and not by
        // font or colour, so a change of look does not disturb the dump.
        const int style = block.charFormat().property(TContactReportBuilder::StyleProperty).toInt();
        const QString prefix = style == TContactReportBuilder::tsHeading ? QStringLiteral("H1 ")
                               : style == TContactReportBuilder::tsSubheading
                                   ? QStringLiteral("H2 ")
                                   : QStringLiteral("P ");
        // An empty paragraph counts only if another block follows it, which leaves out the last
        // one of the document.
        if (!text.isEmpty() || block.next().isValid())
            lines << prefix + text;
    }
    // The closing empty paragraph every document has is not content.
    while (!lines.isEmpty() && lines.last() == QStringLiteral("P "))
        lines.removeLast();
    return lines;
}

// The table lines of a DumpReport, as HtmlTables gives them.
inline QStringList TableLines(const QStringList& aDump)
{
    QStringList lines;
    bool inTable = false;
    for (const QString& line : aDump)
    {
        // A table runs from its "table" line up to the next "---", which is itself left out. From
        // "table", "Fix | +38 (1) 456", "---", "H2 Net Links" the first two lines remain. This
        // relies on a rule following each table.
        if (line == QStringLiteral("table"))
            inTable = true;
        else if (line == QStringLiteral("---"))
            inTable = false;
        if (inTable)
            lines << line;
    }
    return lines;
}

inline QByteArray PngOfSize(int aWidth, int aHeight)
{
    // One flat colour is enough, since the callers need a readable PNG of a known size and do not
    // look at its content.
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save() can put the encoded picture into bytes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The database module on a copy of the empty template, with helpers that add
// people and their rows.
class ContactReportTest : public ABSDataTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares the database, OpenAll() opens it, and only
        // then can GetIDs() look up the type ids.
        ABSDataTest::SetUp();
        OpenAll();
        Data().GetIDs();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // missing Business type.
        ASSERT_NE(Data().BusinessID(), -1);
        // The codes 38 and 1 of this country and the city below are what turns a number 456 into
        // "+38 (1) 456" in the report.
        Exec(
            "INSERT INTO countries (name, phone_code, short_code) VALUES ('Testland', '38', 'TL')");
        // Read straight after its insert, because the next insert changes the last id.
        Country = int(LastId());
        Exec("INSERT INTO cities (name, phone_code, zip_code) VALUES ('Lowtown', '1', '1000')");
        City = int(LastId());
    }

    // Keys are column names and go into the statement as they are, while the values are bound. For
    // name and desc this gives INSERT INTO contacts ("desc",name) VALUES (:desc,:name), as the map
    // runs in key order.
    int AddContact(const QVariantMap& aColumns)
    {
        QStringList names, params;
        for (auto it = aColumns.begin(); it != aColumns.end(); ++it)
        {
            // DESC is a keyword in SQL, so the column name needs quotes; the placeholder :desc
            // does not.
            names << (it.key() == "desc" ? QStringLiteral("\"desc\"") : it.key());
            params << ':' + it.key();
        }
        Exec(QStringLiteral("INSERT INTO contacts (%1) VALUES (%2)")
                 .arg(names.join(','), params.join(',')),
             aColumns);
        return int(LastId());
    }
    int AddCompany(const QString& aName)
    {
        Exec("INSERT INTO companies (name) VALUES (:name)", {{"name", aName}});
        return int(LastId());
    }
    // aItemType and aPhoneType: -1 leaves the column empty.
    void AddNumber(int aContact, const QString& aNumber, int aItemType, int aPhoneType)
    {
        // For -1 a null QVariant is bound, so the column holds NULL and not the number -1.
        Exec("INSERT INTO phone_numbers (number, contact_id, country_id, city_id, item_type_id, "
             "phone_type_id) VALUES (:number, :contact, :country, :city, :item, :phone)",
             {{"number", aNumber},
              {"contact", aContact},
              {"country", Country},
              {"city", City},
              {"item", aItemType == -1 ? QVariant() : QVariant(aItemType)},
              {"phone", aPhoneType == -1 ? QVariant() : QVariant(aPhoneType)}});
    }
    // aNetType: -1 for an e-mail address.
    void AddNet(int aContact, const QString& aItem, int aItemType, int aNetType = -1)
    {
        // The two types treat -1 differently: the item type becomes NULL, while the net type is
        // replaced by the id for e-mail.
        Exec("INSERT INTO netstuff (netitem, contact_id, item_type_id, netstuff_type_id) "
             "VALUES (:item, :contact, :type, :net)",
             {{"item", aItem},
              {"contact", aContact},
              {"type", aItemType == -1 ? QVariant() : QVariant(aItemType)},
              {"net", aNetType == -1 ? Data().EmailID() : aNetType}});
    }
    void AddAddress(int aContact, const QString& aStreet, int aItemType)
    {
        // The house number is fixed, so "Main Street" appears in the report as "Main Street 7".
        Exec("INSERT INTO addresses (street, street_no, country_id, city_id, contact_id, "
             "item_type_id) VALUES (:street, '7', :country, :city, :contact, :type)",
             {{"street", aStreet},
              {"country", Country},
              {"city", City},
              {"contact", aContact},
              {"type", aItemType == -1 ? QVariant() : QVariant(aItemType)}});
    }

    // A person with a picture and every section, each with business and
    // private rows, some texts hostile.
    int AddFullContact()
    {
        const int person = AddContact({{"name", "John"},
                                       {"lastname", "Smith"},
                                       {"job_title", "Manager"},
                                       {"hobby", "<b>Chess</b> & \"Go\""},
                                       {"picture", PngOfSize(300, 200)}});
        // One business and two private rows, here and for the net items, and one address of each
        // kind, so each of the three sections shows both groups.
        AddNumber(person, "456", Data().BusinessID(), Data().FixID());
        AddNumber(person, "555", Data().PrivateID(), Data().MobileId());
        AddNumber(person, "777", Data().PrivateID(), Data().FaxID());
        AddNet(person, "john@example.com", Data().BusinessID());
        // This item and the next hold a script link, an ampersand and angle brackets, which must
        // appear in an exported page as plain text.
        AddNet(person, "javascript:alert(1)", Data().PrivateID(), Data().FTPID());
        AddNet(person, "http://example.com/?a=1&b=<2>", Data().PrivateID(), Data().WebsiteID());
        AddAddress(person, "Main Street", Data().BusinessID());
        AddAddress(person, "Side Lane", Data().PrivateID());
        return person;
    }

    // Both stay -1 until SetUp has inserted the rows and stored their ids.
    int Country = -1;
    int City = -1;
};
