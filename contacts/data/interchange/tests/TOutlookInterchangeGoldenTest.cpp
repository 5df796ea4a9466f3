#include "TInterchangeFixture.h"
#include "TVCard.h"

#include <QDir>
#include <QFile>

// Cards in the forms other programs write (tests/cards), imported and
// checked field by field, then exported into an empty folder and compared
// line by line with the expected files (tests/expected/*.vcf.ref).
// QOR_WRITE_GOLDEN=1 writes the files as exported into tests/expected,
// for a change of the written form that was checked by eye.

namespace
{
const QString GoldenDir = QStringLiteral(QOR_INTERCHANGE_GOLDEN_DIR);

// The person each card makes, by name and last name, and its expected file.
struct TGoldenPerson
{
    const char* Person;
    const char* ExpectedFile;
    QStringList Fields;
};

// clang-format off
const QList<TGoldenPerson>& GoldenPeople()
{
    // person: name | lastname | middlename | nickname | title | spouse | job title |
    //         profession | hobby | company | birthday
    // phone: number | extension | item type | phone type
    // net: text | item type | net-item type
    // address: street | number | city | postal code | state | country | item type
    static const QList<TGoldenPerson> people = {
        {"Acme Widgets", "org-only.vcf.ref",
         {"person: Acme Widgets |  |  |  |  |  |  |  |  | Acme Widgets | ",
          "phone: 555 8000 |  | Business | Fix"}},
        {"Ann Smith", "desktop-v30.vcf.ref",
         {"person: Ann | Smith | Marie | Annie | Dr. |  | Head of Sales; Europe | Sales\nMarketing |  | Smith, Jones & Co. | 1980-02-03",
          "tag: Clients",
          "tag: VIP",
          "phone: 555 0101 |  | Private | Fix",
          "phone: 555 0102 | 7 | Business | Fix",
          "phone: 555 0103 |  | Business | Fax",
          "net: ann.smith@smith-jones.example | Private | Email",
          "net: ann@home.example | Private | Email",
          "net: https://smith-jones.example | Business | Website",
          "address: Infinite Loop | 1 | Cupertino | 95014 | CA | United States | Business"}},
        {"Bob Brown", "several-1.vcf.ref",
         {"person: Bob | Brown |  |  |  |  |  |  |  |  | ",
          "phone: 555 2001 |  | Business | Mobile",
          "phone: 555 2002 |  | Business | -",
          "phone: 555 2003 |  | Private | Mobile"}},
        {"Carol White", "several-2.vcf.ref",
         {"person: Carol | White |  |  |  |  |  |  |  |  | 1990-12-31",
          "phone: 555 3000 | 44 | Private | -",
          "net: carol@example.org | Private | Email"}},
        {"Jürgen Müller", "phone-v21.vcf.ref",
         {"person: Jürgen | Müller |  |  |  |  |  |  |  | Bäckerei Groß | 1970-05-06",
          "phone: (30) 1234 567 |  | Business | Fix",
          "phone: 0170 7654321 |  | Private | Mobile",
          "net: juergen@example.de | Private | Email",
          "address: Große Straße | 12 | Berlin | 10115 |  | Germany | Private"}},
        {"Only Name", "fn-only.vcf.ref",
         {"person: Only | Name | A Formatted |  |  |  |  |  |  |  | ",
          "phone: 555 7000 |  | Private | Fix"}},
        // A desktop address book's: a year it marks as omitted, grouped
        // lines, a country in its own script, and a group card beside it.
        {"Yuki Nakamura", "omit-year.vcf.ref",
         {"person: Yuki | Nakamura |  |  |  |  |  |  |  |  | ",
          "phone: 3-1234-5678 |  | Private | Fix",
          "address: Ginza | 1-2-3 | Chuo-ku | 104-0061 | Tokyo | Japan | Private"}},
        {"Émile Zola", "bom.vcf.ref",
         {"person: Émile | Zola |  |  |  |  |  |  |  |  | ",
          "phone: 06 12 34 56 78 |  | Private | Mobile",
          "address: Rue de Rivoli | 7 | Paris | 75001 |  | France | Private",
          "address: Unter den Linden | 1 | Potsdam | 14467 |  | Germany | Business"}},
        {"伟 李", "server-v40.vcf.ref",
         {"person: 伟 | 李 |  |  |  |  |  |  |  |  | ",
          "phone: 138-0013-8000 |  | Private | Mobile",
          "phone: 2345-6789 | 102 | Business | Fix",
          "net: wei@example.cn | Private | Email",
          "address: Nathan Road | 88 | Kowloon |  |  | Hong Kong | Private"}},
    };
    return people;
}
// clang-format on

class GoldenInterchangeTest : public InterchangeTest
{
protected:
    void ImportGoldenCards()
    {
        const QString folder = TOutlookEnvironment::DefaultMailFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : QDir(GoldenDir + "/cards").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(GoldenDir + "/cards/" + name, folder + "/" + name));
        Import();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.first().Text.toStdString();
    }

    // The lines of a card file, its UID (made up anew for each export) masked.
    static QStringList CardLines(const QByteArray& aData)
    {
        QStringList lines = QString::fromUtf8(aData).split("\r\n");
        for (QString& line : lines)
            if (line.startsWith("UID:"))
                line = "UID:*";
        return lines;
    }
};
} // namespace

TEST_F(GoldenInterchangeTest, CardsOtherProgramsWroteArriveFieldByField)
{
    ImportGoldenCards();
    const auto people = DescribeAll();
    if (qEnvironmentVariableIsSet("QOR_PRINT_GOLDEN"))
        for (auto it = people.begin(); it != people.end(); ++it)
            std::printf("%s\n  %s\n", qPrintable(it.key()), qPrintable(it.value().join("\n  ")));
    ASSERT_EQ(people.size(), GoldenPeople().size());
    for (const TGoldenPerson& expected : GoldenPeople())
        EXPECT_EQ(people.value(expected.Person), expected.Fields) << expected.Person;
    // Read were all; the country in the card's own language is found.
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(Reports[0].Headline, QString("%1 contacts imported").arg(GoldenPeople().size()));
    EXPECT_FALSE(Reports[0].Text.contains("Countries not found")) << Reports[0].Text.toStdString();
    EXPECT_FALSE(Reports[0].Text.contains("could not be read"));
    EXPECT_TRUE(Reports[0].Text.contains("1 entry is no contact (a group or list) and was passed "
                                         "over: omit-year.vcf#2"))
        << Reports[0].Text.toStdString();
}

TEST_F(GoldenInterchangeTest, WhatCameInGoesOutAsTheExpectedFiles)
{
    ImportGoldenCards();
    const QString folder = TOutlookEnvironment::DefaultMailFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Export();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.first().Text.toStdString();

    QMap<QString, QByteArray> written;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
    {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const TVCard card = TVCard::Parse(data).first();
        const QStringList n = card.Properties[card.IndexOf("N")].Components();
        written.insert((n.value(1) + ' ' + n.value(0)).trimmed(), data);
    }
    ASSERT_EQ(written.size(), GoldenPeople().size()) << written.keys().join(", ").toStdString();
    for (const TGoldenPerson& expected : GoldenPeople())
    {
        const QString refName = GoldenDir + "/expected/" + expected.ExpectedFile;
        if (qEnvironmentVariableIsSet("QOR_WRITE_GOLDEN"))
        {
            QFile ref(refName);
            ASSERT_TRUE(ref.open(QIODevice::WriteOnly));
            ref.write(CardLines(written.value(expected.Person)).join("\r\n").toUtf8());
        }
        QFile ref(refName);
        ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << refName.toStdString();
        EXPECT_EQ(CardLines(written.value(expected.Person)), CardLines(ref.readAll()))
            << expected.ExpectedFile;
    }
}
