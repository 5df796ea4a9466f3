// qor_fuzz_seeds <folder>: writes small valid inputs for each harness, made
// by the same writers as the program's own files, into <folder>/<harness>/.
#include "TMemDataFile.h"
#include "TRegistry.h"
#include "TVCard.h"
#include "uContactCardMapping.h"
#include "uInstanceMessages.h"
#include "uMailAutomation.h"
#include "uNoteDocument.h"
#include "uReportFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cstdio>

namespace
{
// Root of the output; main sets it before the first Put.
QString FFolder;

// Creates the harness's folder when needed and replaces a file of the same name. A failed write is
// reported on stderr and the run goes on with the next seed.
void Put(const QString& aHarness, const QString& aName, const QByteArray& aBytes)
{
    QDir().mkpath(FFolder + "/" + aHarness);
    QFile file(FFolder + "/" + aHarness + "/" + aName);
    if (!file.open(QIODevice::WriteOnly) || file.write(aBytes) != aBytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// A file that can't be opened gives the same empty array as an empty file.
QByteArray ReadAll(const QString& aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document with what reports and notes hold: styled text, a rule, a table
// with column widths and padding, a picture, a nested table, a frame, a list.
void FillDocument(QTextDocument& aDocument, bool aList)
{
    QImage photo(3, 2, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    // The image format below finds the picture by this name, so both must stay equal.
    aDocument.addResource(QTextDocument::ImageResource, QUrl("picture1"), photo);
    QTextCursor cursor(&aDocument);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(Qt::blue);
    heading.setFontPointSize(10);
    cursor.insertText("Dr. John Smith (Acme)", heading);
    QTextBlockFormat rule;
    // The rule is a property of the block, not a character in it: a trailing ruler across 100
    // percent of the width.
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(rule);
    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setCellSpacing(2);
    tableFormat.setCellPadding(1);
    // Two fixed columns of 180 and 60, and a third of variable length that takes what is left.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 180),
                                           QTextLength(QTextLength::FixedLength, 60),
                                           QTextLength()});
    QTextTable* table = cursor.insertTable(1, 3, tableFormat);
    QTextImageFormat image;
    image.setName("picture1");
    table->cellAt(0, 0).firstCursorPosition().insertImage(image);
    table->cellAt(0, 1).firstCursorPosition().insertText("Job: ");
    QTextCursor inner = table->cellAt(0, 2).firstCursorPosition();
    QTextCharFormat italic;
    italic.setFontItalic(true);
    inner.insertText("Clerk", italic);
    // Two rows with text only in the second, so the nested table also has an empty cell.
    inner.insertTable(2, 1)->cellAt(1, 0).firstCursorPosition().insertText("nested");
    // insertTable left the cursor in the first cell. Going to the end of the last cell and one
    // block on leaves the table; otherwise the frame would land inside it.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    QTextFrameFormat frameFormat;
    frameFormat.setMargin(4);
    frameFormat.setBorder(1);
    cursor.insertFrame(frameFormat)->firstCursorPosition().insertText("framed");
    // insertFrame moved the cursor into the frame, so this takes it out again before the list and
    // the link.
    cursor.movePosition(QTextCursor::End);
    if (aList)
    {
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText("item");
    }
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("http://example.com/");
    cursor.insertBlock();
    cursor.insertText("link", link);
}
} // namespace

int main(int argc, char** argv)
{
    // Qt reads the variable while the application object is built, so it must be set first. No
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application is built, because Qt removes the options it knows from argc.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: qor_fuzz_seeds <folder>\n");
        return 2;
    }
    FFolder = QString::fromLocal8Bit(argv[1]);
    // Holds the files of writers that need a file name; they are read back from here and the
    // folder goes away at exit.
    QTemporaryDir work;

    QTextDocument plain;
    plain.setPlainText("some report");
    SaveReportDocument(plain, work.filePath("plain.rvf"));
    Put("fuzz_report_file", "plain.rvf", ReadAll(work.filePath("plain.rvf")));
    QTextDocument full;
    FillDocument(full, false);
    SaveReportDocument(full, work.filePath("full.rvf"));
    Put("fuzz_report_file", "full.rvf", ReadAll(work.filePath("full.rvf")));

    QTextDocument note;
    FillDocument(note, true);
    Put("fuzz_note_document", "full", SaveNoteDocument(note));
    // The first row has one cell spanning two columns and the second row has two cells, with
    // lengths given both as attributes and as styles.
    Put("fuzz_note_document", "html",
        "<html><body><p style=\"margin-left:8px\"><b>Hi</b></p><table cellspacing=\"2\" "
        "cellpadding=\"3\" width=\"50%\"><tr><td colspan=\"2\">a</td></tr><tr><td>b</td>"
        "<td style=\"padding:4px\">c</td></tr></table><ul><li>one</li></ul></body></html>");
    // Angle brackets and a line break in plain text, with no HTML document around them.
    Put("fuzz_note_document", "text", "one <two>\nthree");

    // These two field lists match the ones in the list file harness, which parses each seed with
    // both.
    const QList<TMemDataField> phones = {{"channel", mfkString, 20},
                                         {"name", mfkWideString, 200},
                                         {"extension", mfkString, 20},
                                         {"Active", mfkBoolean, 0}};
    const QList<TMemDataField> trunks = {
        {"channel", mfkString, 20}, {"name", mfkWideString, 200}, {"Active", mfkBoolean, 0}};
    // The second record leaves name and extension null, so missing values are covered beside
    // filled ones.
    Put("fuzz_list_file", "phones.dat",
        TMemDataFile::Serialize(phones, {{"SIP/201", "Desk", "201", true},
                                         {"SIP/202", QVariant(), QVariant(), false}}));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // final e would join \x9F.
    Put("fuzz_list_file", "trunks.dat",
        TMemDataFile::Serialize(trunks, {{"SIP/trunk",
                                          QString::fromUtf8("Stra\xC3\x9F"
                                                            "e"),
                                          true}}));
    Put("fuzz_list_file", "empty.dat", TMemDataFile::Serialize(phones, {}));

    const QByteArray place =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<searchresults timestamp=\"Thu, 17 Dec 26 "
        "10:00:00 +0000\" querystring=\"Ilica 1, Zagreb\">\n<place place_id=\"1\" "
        "osm_type=\"way\" address_rank=\"30\" lat=\"45.8150108\" lon=\"15.9819189\" "
        "display_name=\"Ilica 1, Zagreb, Croatia\" class=\"building\" type=\"yes\"/>\n"
        "</searchresults>\n";
    Put("fuzz_geocode_answer", "place.xml", place);
    // A well-formed answer without a place, the counterpart of the one above.
    Put("fuzz_geocode_answer", "none.xml",
        "<?xml version=\"1.0\"?><searchresults querystring=\"x\"></searchresults>");

    const TInstanceMessage messages[] = {{WM_COMMAND_LINE, "QorContacts.exe --open x"},
                                         {WM_ALLOW_MULTIPLE, QString()},
                                         {WM_ACTIVATE_INSTANCE, QString()}};
    int n = 0;
    for (const TInstanceMessage& message : messages)
    {
        // The first byte sets how the harness cuts the frame into reads.
        Put("fuzz_instance_request", QString("request%1").arg(++n),
            QByteArray(1, char(n * 5)) + EncodeInstanceRequest(message));
    }

    {
        // The scope destroys the registry object before the store file is read back below.
        TRegistry registry(work.filePath("registry.sqlite3"));
        registry.OpenKey("\\Software\\Ostrel\\Qor", true);
        // The harness opens this same key. A string, an integer and binary bytes lead it through
        // its different reads.
        registry.WriteString("Skin", "Blue");
        registry.WriteInteger("PingInterval", 60000);
        registry.WriteBinaryData("AsteriskPassword", QByteArray("\x01\x02\x03", 3));
        registry.OpenKey("\\Software\\Ostrel\\Qor\\Sub", true);
    }
    Put("fuzz_registry_store", "registry.sqlite3", ReadAll(work.filePath("registry.sqlite3")));

    // A card as the stores write it, with every item property, and cards in
    // the forms other programs write.
    TVCard card;
    QVariantMap properties;
    // Each value mixes a comma, quotes, a semicolon, a line break and a non-ASCII letter,
    // characters that a vCard writer has to escape or encode.
    for (const QString& name : ContactItemTextProperties())
        properties.insert(name, name + ", \"x\"; y\n" + QString::fromUtf8("\xC3\xA4"));
    // Inserted after the loop, so the date replaces a text already stored under that name.
    properties.insert("Birthday", QDateTime(QDate(1970, 5, 6), QTime(7, 8, 9)));
    WriteContactProperties(card, properties);
    Put("fuzz_vcard", "written.vcf", card.ToByteArray());
    // Covers a declared charset, where =FC is ü, UTF-8 bytes without one, a quoted-printable soft
    // break in the middle of a word, and base64 folded onto a second line.
    Put("fuzz_vcard", "v21.vcf",
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:"
        "M=FCller;J=FCrgen\r\nADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Stra=C3=9Fe 5;K=\r\n"
        "=C3=B6ln;;;\r\nTEL;CELL:0170 1\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:AAEC\r\n"
        " AwQ=\r\nEND:VCARD\r\n");
    // Starts with a UTF-8 byte order mark, split off because B and E are hex digits too. Bare line
    // feeds, a grouped label, a birthday without a year and a second card of another version
    // follow.
    Put("fuzz_vcard", "v40.vcf",
        "\xEF\xBB\xBF"
        "BEGIN:VCARD\nVERSION:4.0\nFN:A\nitem1.EMAIL;TYPE=\"work,home\":a@x\n"
        "item1.X-ABLabel:Mail\nTEL;VALUE=uri;TYPE=\"cell\":tel:+1-555;ext=2\n"
        "BDAY:--1127\nKIND:group\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nORG:B\\, C;D\n"
        "END:VCARD\n");
    return 0;
}
