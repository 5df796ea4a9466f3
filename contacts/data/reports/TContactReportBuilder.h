#pragma once

#include "uZubUtil.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <functional>

class QTextDocument;
class QTextTable;
class TDataset;
class TdmABSData;

// Builds the printable report of one contact or of a list of contacts from the
// contacts database into a rich-text document: a details section (heading,
// picture, job, spouse, hobby, description), then the phone numbers, net
// links and addresses, each split into business and private rows.
class TContactReportBuilder
{
public:
    // One line of a report table.
    struct TItemRec
    {
        QString item; // full number, net item, or address lines joined by "\n"
        QString kind; // the type name of the first column
    };
    using TItemArray = QList<TItemRec>;

    // Longest texts a line keeps; longer ones are cut.
    static constexpr int ItemCapacity = 200;
    static constexpr int KindCapacity = 50;

    // The text styles of the report; each character format carries its number
    // in StyleProperty.
    enum TTextStyle
    {
        tsNormal = 0,
        tsHeading = 1,
        tsSubheading = 2,
        tsKeywords = 3,
        tsJump1 = 4,
        tsJump2 = 5
    };
    static constexpr int StyleProperty = QTextFormat::UserProperty + 170;
    static QTextCharFormat TextStyle(TTextStyle aStyle);
    static QString TextStyleName(TTextStyle aStyle);

    // The sections to put in; all four at start.
    struct TSections
    {
        bool Details = true;
        bool Numbers = true;
        bool Netstuff = true;
        bool Addresses = true;
    };

    TContactReportBuilder(TdmABSData& aData, QTextDocument& aDocument);

    TSections Sections;
    bool SomeSelected() const;

    // Empties the document.
    void Clear();
    // Clears the document, then adds aContactID unless it is -1.
    void BuildSingleReport(int aContactID);
    // Clears the document, then adds the contacts in list order. aCancelled
    // is asked before each contact; aAdded gets the zero-based position of each
    // contact once it is in. Returns how many were added.
    int BuildListReport(const TIntArray& aContactIDs, const std::function<bool()>& aCancelled,
                        const std::function<void(int)>& aAdded);
    // Appends the checked sections of one contact; nothing when no section is
    // checked or aContactID is -1.
    void AddContactToReport(int aContactID);

    static QString MakeDisplayName(const QString& aName, const QString& aMiddleName,
                                   const QString& aLastName, const QString& aNickName,
                                   const QString& aTitle, const QString& aInitials,
                                   const QString& aSpouse, const QString& aJobTitle,
                                   const QString& aProfession);
    static QString MakeJobText(const QString& aJobTitle, const QString& aProfession);
    // A picture's size in the report: 150 pixels high, the width in proportion
    // (nearest pixel, halves to even); an empty size for an empty picture.
    static QSize PictureSize(const QSize& aSource);
    // aPicture on white paper: its transparent parts white.
    static QImage OnPaper(const QImage& aPicture);

private:
    struct TContactRow;

    void AddDetailsSection(const TContactRow& aRow, const QString& aDisplayName,
                           const QString& aJobText, const QString& aCompanyName);
    void AddSectionHeading(const QString& aText);
    void AddNumbersSection(int aContactID);
    void AddNetLinksSection(int aContactID);
    void AddAddressesSection(int aContactID);
    void AddItemsTable(const TItemArray& aBusiness, const TItemArray& aPrivate);
    void AddAddressesTable(const TItemArray& aBusiness, const TItemArray& aPrivate);
    using TMakeItem = std::function<TItemRec(const TDataset& aRow)>;
    // Reads the rows of aTable for the contact, sorts them into the business
    // and private groups with aMake and appends heading and table; nothing
    // when the contact has no rows.
    void AddSection(const QString& aTable, int aContactID, const QString& aHeading,
                    const TMakeItem& aMake, bool aAddresses);
    // The two-column table of both groups; address items fill one row per line.
    void AddGroupsTable(const TItemArray& aBusiness, const TItemArray& aPrivate, bool aAddresses);

    void AddParagraph(const QString& aText, TTextStyle aStyle);
    void AddHorizontalLine();
    QTextTable* AppendTable(int aColumns, int aFirstWidth, int aSecondWidth);
    QString AddPicture(const QImage& aImage);

    TdmABSData& FData;
    QTextDocument& FDocument;
    // The document's first, empty paragraph is still unused.
    bool FFresh = true;
    int FPictureCount = 0;
};
