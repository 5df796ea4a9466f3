/*
 * Turns contacts from the database into a formatted text document. For one contact it loads the
 * row, closes that query, and then appends the sections chosen in Sections. The details have a
 * layout of their own, while numbers, net links and addresses share AddSection, which sorts rows
 * into business and private and hands them to one table writer. Everything goes to the end of the
 * document, and FFresh tells whether its first, empty paragraph is still waiting to be filled. The
 * two Build methods clear the document first, whereas AddContactToReport just appends.
 */
#include "TContactReportBuilder.h"

#include "TABSQuery.h"
#include "TdmABSData.h"
#include "uContactName.h"
#include "uUtilGraphic.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace
{
// Pictures are scaled to this height, small ones upwards too; the width follows from the
// proportions.
constexpr int PictureHeight = 150;

QString Cut(const QString& aText, int aCapacity)
{
    return aText.left(aCapacity);
}

// A column that does not exist and a null value both give an empty text, so the callers need a
// single test for "nothing there".
QString Text(const TDataset& aQuery, const QString& aField)
{
    const TField* field = aQuery.FindField(aField);
    return field && !field->IsNull() ? field->AsString() : QString();
}

// Gives -1 for a missing column or a null value. The same number means "no contact" and "no
// company" elsewhere in this class.
int Id(const TDataset& aQuery, const QString& aField)
{
    const TField* field = aQuery.FindField(aField);
    return field && !field->IsNull() ? field->AsInteger() : -1;
}

QTextBlockFormat ParagraphStyle()
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignLeft);
    return format;
}

// Adds paragraphs to one table cell; the first fills the cell's empty line.
class TCellWriter
{
public:
    TCellWriter(QTextTable* aTable, int aColumn) : FTable(aTable), FColumn(aColumn) {}
    void Add(const QString& aText, TContactReportBuilder::TTextStyle aStyle)
    {
        // Fetched anew for each paragraph, because the end of the cell moves as text is added.
        QTextCursor cursor = FTable->cellAt(0, FColumn).lastCursorPosition();
        const QTextCharFormat format = TContactReportBuilder::TextStyle(aStyle);
        // A new cell already contains one empty paragraph. Inserting another at once would leave a
        // blank line at the top and push this column out of step with its neighbour.
        if (FFresh)
        {
            cursor.setBlockFormat(ParagraphStyle());
            cursor.setBlockCharFormat(format);
            FFresh = false;
        }
        else
            cursor.insertBlock(ParagraphStyle(), format);
        cursor.insertText(aText, format);
    }
    QTextCursor Cursor() const { return FTable->cellAt(0, FColumn).lastCursorPosition(); }
    // For content inserted through Cursor() instead of Add: the first paragraph is then in use,
    // and the next Add must start a new one.
    void Touch() { FFresh = false; }

private:
    QTextTable* FTable;
    int FColumn;
    bool FFresh = true;
};
} // namespace

// Holds copies of the values, so the contacts query can be closed before the sections open queries
// of their own. The defaults stand when no row was found.
struct TContactReportBuilder::TContactRow
{
    QString Name, MiddleName, LastName, NickName, Title, Initials, JobTitle, Profession, Desc,
        Hobby, Spouse;
    int CompanyID = -1;
    QImage Picture;
};

QTextCharFormat TContactReportBuilder::TextStyle(TTextStyle aStyle)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    // Stores the style's number in the format itself, so the style of a piece of text can be told
    // without comparing fonts and colours.
    format.setProperty(StyleProperty, int(aStyle));
    switch (aStyle)
    {
    case tsNormal:
        // The system's window text colour, which no skin changes: the
        // document is for paper, so light text of a dark skin would vanish.
        format.setForeground(QColor(Qt::black));
        break;
    case tsHeading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(Qt::blue));
        break;
    case tsSubheading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0, 0, 128));
        break;
    case tsKeywords:
        format.setFontItalic(true);
        format.setForeground(QColor(128, 0, 0));
        break;
    case tsJump1:
    case tsJump2:
        format.setFontUnderline(true);
        format.setForeground(QColor(0, 128, 0));
        format.setAnchor(true);
        break;
    }
    return format;
}

QString TContactReportBuilder::TextStyleName(TTextStyle aStyle)
{
    // Indexed by the enum's value, so the order must match TTextStyle, and a new style needs its
    // entry here.
    static const char* const Names[] = {"Normal text", "Heading", "Subheading",
                                        "Keywords",    "Jump 1",  "Jump 2"};
    return QString::fromLatin1(Names[aStyle]);
}

TContactReportBuilder::TContactReportBuilder(TdmABSData& aData, QTextDocument& aDocument)
    : FData(aData), FDocument(aDocument)
{
}

bool TContactReportBuilder::SomeSelected() const
{
    return Sections.Details || Sections.Numbers || Sections.Netstuff || Sections.Addresses;
}

void TContactReportBuilder::Clear()
{
    FDocument.clear();
    // A cleared document consists of one empty paragraph, which the next AddParagraph has to fill
    // and not follow.
    FFresh = true;
    // Picture names can start again at picture1, as the text that used the old ones has been
    // removed.
    FPictureCount = 0;
}

void TContactReportBuilder::BuildSingleReport(int aContactID)
{
    Clear();
    // For -1 the document is left empty, which also removes the report shown before.
    if (aContactID != -1)
        AddContactToReport(aContactID);
}

int TContactReportBuilder::BuildListReport(const TIntArray& aContactIDs,
                                           const std::function<bool()>& aCancelled,
                                           const std::function<void(int)>& aAdded)
{
    Clear();
    int added = 0;
    for (int index = 0; index < aContactIDs.size(); ++index)
    {
        // Asked before each contact, so a contact is added whole or not at all. Cancelling before
        // the third of five leaves two in the document and returns 2.
        if (aCancelled && aCancelled())
            break;
        AddContactToReport(aContactIDs[index]);
        // Counts the ids handled, even where AddContactToReport adds nothing, as for -1 or with no
        // section chosen.
        ++added;
        if (aAdded)
            aAdded(index);
    }
    return added;
}

void TContactReportBuilder::AddContactToReport(int aContactID)
{
    if (!SomeSelected() || aContactID == -1)
        return;

    // Filled in the block below, whose end also ends the query's life. The sections run after it
    // and work from this copy.
    TContactRow row;
    {
        TABSQuery query(&FData.dbZubAbsolute);
        query.SetSQL(QStringLiteral("SELECT * FROM contacts WHERE id = :id"));
        query.SetParam(QStringLiteral("id"), aContactID);
        query.Open();
        // An id without a row is no error: the texts stay empty and the company stays -1.
        if (!query.IsEmpty())
        {
            row.Name = Text(query, "name");
            row.MiddleName = Text(query, "middlename");
            row.LastName = Text(query, "lastname");
            row.NickName = Text(query, "nickname");
            row.Title = Text(query, "title");
            row.Initials = Text(query, "initials");
            row.CompanyID = Id(query, "company_id");
            row.JobTitle = Text(query, "job_title");
            row.Profession = Text(query, "proffesion");
            row.Desc = Text(query, "desc");
            row.Hobby = Text(query, "hobby");
            row.Spouse = Text(query, "spouse");
            row.Picture = BlobToBitmap(query.FieldByName("picture").AsBytes());
        }
        query.Close();
    }

    const QString displayName =
        MakeDisplayName(row.Name, row.MiddleName, row.LastName, row.NickName, row.Title,
                        row.Initials, row.Spouse, row.JobTitle, row.Profession);
    const QString jobText = MakeJobText(row.JobTitle, row.Profession);
    const QString companyName =
        row.CompanyID != -1 ? FData.GetCompanyNameByID(row.CompanyID) : QString();

    if (Sections.Details)
        AddDetailsSection(row, displayName, jobText, companyName);
    if (Sections.Numbers)
        AddNumbersSection(aContactID);
    if (Sections.Netstuff)
        AddNetLinksSection(aContactID);
    if (Sections.Addresses)
        AddAddressesSection(aContactID);
}

QString TContactReportBuilder::MakeDisplayName(const QString& aName, const QString& aMiddleName,
                                               const QString& aLastName, const QString& aNickName,
                                               const QString& aTitle, const QString& aInitials,
                                               const QString& aSpouse, const QString& aJobTitle,
                                               const QString& aProfession)
{
    return ContactDisplayName(aName, aMiddleName, aLastName, aNickName, aTitle, aInitials, aSpouse,
                              aJobTitle, aProfession);
}

QString TContactReportBuilder::MakeJobText(const QString& aJobTitle, const QString& aProfession)
{
    // "Driver" and "Baker" give "Driver(Baker)"; a profession without a job title gives "(Baker)".
    return aProfession.isEmpty() ? aJobTitle : aJobTitle + '(' + aProfession + ')';
}

QSize TContactReportBuilder::PictureSize(const QSize& aSource)
{
    // Also keeps the division below from meeting a height of 0.
    if (aSource.isEmpty())
        return QSize();
    // A picture of 400 by 300 becomes 200 by 150, since 150 / 300 * 400 = 200.
    const double width = std::nearbyint(double(PictureHeight) / aSource.height() * aSource.width());
    // A very narrow picture could round to a width of 0: 1 by 1000 gives 0.15. It is kept at one
    // pixel, so the target image stays valid.
    return QSize(qMax(1, int(width)), PictureHeight);
}

void TContactReportBuilder::AddParagraph(const QString& aText, TTextStyle aStyle)
{
    QTextCursor cursor(&FDocument);
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat format = TextStyle(aStyle);
    // In a fresh document the existing empty paragraph takes the text; inserting a block would
    // leave a blank line above the report.
    if (FFresh)
    {
        cursor.setBlockFormat(ParagraphStyle());
        cursor.setBlockCharFormat(format);
        FFresh = false;
    }
    else
        cursor.insertBlock(ParagraphStyle(), format);
    cursor.insertText(aText, format);
}

void TContactReportBuilder::AddHorizontalLine()
{
    QTextCursor cursor(&FDocument);
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat line;
    // The line is a property of an otherwise empty paragraph, drawn over the full text width.
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    // Always a paragraph of its own, also after a table: the empty paragraph
    // that follows every table is laid out beside the table's last line, at
    // the right edge, so a line drawn there was a stroke in the margin.
    cursor.insertBlock(line, QTextCharFormat());
    // The line has added a paragraph of its own, so the next text must open another one, even if
    // nothing else was written before.
    FFresh = false;
}

QTextTable* TContactReportBuilder::AppendTable(int aColumns, int aFirstWidth, int aSecondWidth)
{
    QTextCursor cursor(&FDocument);
    cursor.movePosition(QTextCursor::End);
    // Makes a one-row table without borders, whose cells are filled with stacked paragraphs. The
    // leading columns have fixed widths and the last one takes the rest; aSecondWidth counts only
    // with three columns.
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths{QTextLength(QTextLength::FixedLength, aFirstWidth)};
    if (aColumns == 3)
        widths << QTextLength(QTextLength::FixedLength, aSecondWidth);
    widths << QTextLength(QTextLength::VariableLength, 0);
    format.setColumnWidthConstraints(widths);
    FFresh = false;
    return cursor.insertTable(1, aColumns, format);
}

QImage TContactReportBuilder::OnPaper(const QImage& aPicture)
{
    // The resize works on colours alone: transparent pixels, black in most
    // pictures, came out as a black ground with jagged edges.
    QImage paper(aPicture.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the ground must be painted before the picture is drawn
    // over it.
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, aPicture);
    return paper;
}

QString TContactReportBuilder::AddPicture(const QImage& aImage)
{
    // The text refers to a picture by this name alone. Two pictures under one name would both show
    // the one registered last, so the counter runs on across the contacts of a report.
    const QString name = QStringLiteral("picture%1").arg(++FPictureCount);
    FDocument.addResource(QTextDocument::ImageResource, QUrl(name), aImage);
    return name;
}

void TContactReportBuilder::AddDetailsSection(const TContactRow& aRow, const QString& aDisplayName,
                                              const QString& aJobText, const QString& aCompanyName)
{
    // With a company the heading reads like "Ann Smith (Acme)".
    QString heading = aDisplayName;
    if (!aCompanyName.isEmpty())
        heading += QStringLiteral(" (") + aCompanyName + ')';
    AddParagraph(heading, tsHeading);
    AddHorizontalLine();

    // The columns are the picture, the labels and the values. The first keeps its width without a
    // picture too, so the details of different contacts line up.
    QTextTable* table = AppendTable(3, 180, 60);
    TCellWriter pictureCell(table, 0);
    TCellWriter labels(table, 1);
    TCellWriter values(table, 2);

    if (!aRow.Picture.isNull())
    {
        const QSize size = PictureSize(aRow.Picture.size());
        // The size of this image tells SmoothResize what to scale to.
        QImage scaled(size, QImage::Format_ARGB32);
        SmoothResize(OnPaper(aRow.Picture), scaled);
        QTextImageFormat image;
        image.setName(AddPicture(scaled));
        image.setWidth(size.width());
        image.setHeight(size.height());
        image.setVerticalAlignment(QTextCharFormat::AlignTop);
        QTextCursor cursor = pictureCell.Cursor();
        cursor.insertImage(image);
        // The picture went into the cell's first paragraph without Add, so the writer has to be
        // told that it is no longer empty.
        pictureCell.Touch();
    }

    const std::pair<const char*, QString> rows[] = {{"Job: ", aJobText},
                                                    {"Spouse: ", aRow.Spouse},
                                                    {"Hobby: ", aRow.Hobby},
                                                    {"Desc: ", aRow.Desc}};
    for (const auto& [label, value] : rows)
    {
        // Skips label and value together. The two columns pair up purely by the number of
        // paragraphs, so adding one without the other would shift the rows below.
        if (value.isEmpty())
            continue;
        labels.Add(QString::fromLatin1(label), tsNormal);
        values.Add(value, tsNormal);
    }
    AddHorizontalLine();
}

void TContactReportBuilder::AddSectionHeading(const QString& aText)
{
    AddParagraph(aText, tsSubheading);
    AddHorizontalLine();
}

// Shared by the three list sections. aMake turns the current row into an item and its kind; the
// splitting, cutting and layout happen here.
void TContactReportBuilder::AddSection(const QString& aTable, int aContactID,
                                       const QString& aHeading, const TMakeItem& aMake,
                                       bool aAddresses)
{
    if (aContactID == -1)
        return;
    TABSQuery query(&FData.dbZubAbsolute);
    // A table name cannot be a bound parameter, so it is put into the text; the callers in this
    // file pass fixed names. The contact's id is bound.
    query.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE contact_id = :id").arg(aTable));
    query.SetParam(QStringLiteral("id"), aContactID);
    query.Open();
    // Without rows the heading is left out too, so an empty section leaves no trace in the report.
    if (query.IsEmpty())
        return;
    TItemArray business, privates;
    // The split is not known yet, so both lists get room for the full number of rows; squeeze
    // gives back the surplus.
    business.reserve(query.RecordCount());
    privates.reserve(query.RecordCount());
    // A row goes to business only if its type equals BusinessID(). Other types end up in the
    // private list, so no row is lost.
    for (query.First(); !query.Eof(); query.Next())
    {
        TItemRec rec = aMake(query);
        // For an address this cuts the joined text, so a long one may lose its last lines and not
        // the end of each line.
        rec.item = Cut(rec.item, ItemCapacity);
        rec.kind = Cut(rec.kind, KindCapacity);
        (Id(query, "item_type_id") == FData.BusinessID() ? business : privates).push_back(rec);
    }
    business.squeeze();
    privates.squeeze();
    AddSectionHeading(aHeading);
    if (aAddresses)
        AddAddressesTable(business, privates);
    else
        AddItemsTable(business, privates);
}

void TContactReportBuilder::AddNumbersSection(int aContactID)
{
    AddSection(
        QStringLiteral("phone_numbers"), aContactID, QStringLiteral("Phone Numbers"),
        [this](const TDataset& aRow)
        {
            // Item first, then kind: the full number goes to the right column, the name of its
            // type to the left.
            return TItemRec{
                FData.GetFullPhoneNumber(Text(aRow, "number"), Id(aRow, "country_id"),
                                         Id(aRow, "city_id")),
                FData.GetNameByID(QStringLiteral("phone_types"), Id(aRow, "phone_type_id"))};
        },
        false);
}

void TContactReportBuilder::AddNetLinksSection(int aContactID)
{
    AddSection(
        QStringLiteral("netstuff"), aContactID, QStringLiteral("Net Links"),
        [this](const TDataset& aRow)
        {
            return TItemRec{
                Text(aRow, "netitem"),
                FData.GetNameByID(QStringLiteral("netstuff_types"), Id(aRow, "netstuff_type_id"))};
        },
        false);
}

void TContactReportBuilder::AddAddressesSection(int aContactID)
{
    AddSection(
        QStringLiteral("addresses"), aContactID, QStringLiteral("Addresses"),
        [this](const TDataset& aRow)
        {
            // The lines are joined by line feeds to fit the single item text, and AddGroupsTable
            // splits them there again. Addresses have no kind, so that text stays empty.
            const QStringList lines = FData.MakeAddress(
                Text(aRow, "street"), Text(aRow, "street_no"), Id(aRow, "country_id"),
                Id(aRow, "state_area_id"), Id(aRow, "city_id"));
            return TItemRec{lines.join('\n'), QString()};
        },
        true);
}

// Writes both groups into one table row, business first. The two cells have no link to each other,
// so each step must add one paragraph to both, an empty one where there is nothing to say.
void TContactReportBuilder::AddGroupsTable(const TItemArray& aBusiness, const TItemArray& aPrivate,
                                           bool aAddresses)
{
    QTextTable* table = AppendTable(2, 60, 0);
    TCellWriter kinds(table, 0);
    TCellWriter items(table, 1);
    for (const auto& [group, rows] :
         {std::pair{"Business ", &aBusiness}, std::pair{"Private ", &aPrivate}})
    {
        // A group without rows gets no title either.
        if (rows->isEmpty())
            continue;
        kinds.Add(QString::fromLatin1(group), tsKeywords);
        // The empty paragraph opposite the title keeps the first item on the line below it.
        items.Add(QString(), tsNormal);
        for (const TItemRec& rec : *rows)
        {
            if (!aAddresses)
            {
                kinds.Add(rec.kind, tsNormal);
                items.Add(rec.item, tsNormal);
                continue;
            }
            // Splitting an empty text still gives one empty line, so without this test an empty
            // address would leave two blank rows.
            if (rec.item.isEmpty())
                continue;
            // One row per address line, then an empty row between addresses.
            for (const QString& line : rec.item.split('\n'))
            {
                kinds.Add(QString(), tsNormal);
                items.Add(line, tsNormal);
            }
            // An address of two lines thus takes three rows, the third being the gap before the
            // next one.
            kinds.Add(QString(), tsNormal);
            items.Add(QString(), tsNormal);
        }
    }
    AddHorizontalLine();
}

void TContactReportBuilder::AddItemsTable(const TItemArray& aBusiness, const TItemArray& aPrivate)
{
    AddGroupsTable(aBusiness, aPrivate, false);
}

void TContactReportBuilder::AddAddressesTable(const TItemArray& aBusiness,
                                              const TItemArray& aPrivate)
{
    AddGroupsTable(aBusiness, aPrivate, true);
}
