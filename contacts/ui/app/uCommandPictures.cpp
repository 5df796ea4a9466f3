/*
 * Turns a command number into a finished picture, and back and forth between number and name,
 * through one constant table whose row position is the number. A picture is built in a fixed
 * order: the row's theme picture is fetched at the wanted size, a badge is laid over it if the row
 * has one, and the colours are changed for the state last, so that the badge changes with its
 * base. The tray icon takes the same colour step with a fixed theme picture. The placeholder photo
 * uses neither table nor theme; it is painted from shapes and encoded in memory.
 */
#include "uCommandPictures.h"

#include "uThemePictures.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace
{
// A row holds only pointers to string literals, so the table needs no clean-up and its texts live
// as long as the program.
struct TCommandPictureDef
{
    // Looked up by CommandPictureIndex and returned by CommandPictureName, so changing the
    // spelling changes what both accept and give.
    const char* Name;
    const char* Picture;         // the theme's picture
    const char* Badge = nullptr; // drawn small over its corner, when set
};

// In the order of TCommandPicture.
const std::array<TCommandPictureDef, cpCommandPictureCount> kCommands = {{
    {"Cut", "edit-cut"},
    {"Copy", "edit-copy"},
    {"Paste", "edit-paste"},
    {"Undo", "edit-undo"},
    {"Redo", "edit-redo"},
    {"Bold", "format-text-bold"},
    {"Italic", "format-text-italic"},
    {"Underline", "format-text-underline"},
    {"Superscript", "format-text-superscript"},
    {"Subscript", "format-text-subscript"},
    {"StrikeOut", "format-text-strikethrough"},
    {"Overline", "draw-text"},
    {"SpecialCharacters", "format-text-direction-ltr"},
    {"AlignLeft", "format-justify-left"},
    {"AlignRight", "format-justify-right"},
    {"Justify", "format-justify-fill"},
    {"AlignCenter", "format-justify-center"},
    {"Bullets", "format-list-unordered"},
    {"Numbering", "format-list-ordered"},
    {"IndentIncrease", "format-indent-more"},
    {"IndentDecrease", "format-indent-less"},
    {"InsertPicture", "insert-image"},
    {"InsertLine", "insert-horizontal-rule"},
    {"PageSetup", "document-properties"},
    {"PrintPreview", "document-print-preview"},
    {"Print", "document-print"},
    {"QuickPrint", "document-print-direct"},
    {"ExportPDF", "application-pdf"},
    {"ExportRTF", "application-rtf"},
    {"ExportHTML", "text-html"},
    {"Save", "document-save"},
    {"Find", "edit-find"},
    {"FindNext", "go-down-search"},
    {"Replace", "edit-find-replace"},
    {"SelectAll", "edit-select-all"},
    {"Font", "preferences-desktop-font"},
    {"FontGrow", "format-font-size-more"},
    {"FontShrink", "format-font-size-less"},
    {"TextBackColor", "format-fill-color"},
    {"Hyperlink", "insert-link"},
    {"Symbol", "accessories-character-map"},
    {"ContactNew", "contact-new"},
    {"ContactDelete", "list-remove-user"},
    {"ContactFirst", "go-first"},
    {"ContactPrevious", "go-previous"},
    {"ContactNext", "go-next"},
    {"ContactLast", "go-last"},
    {"ImportOutlook", "document-import"},
    {"ExportOutlook", "document-export"},
    {"Cities", "go-home"},
    {"States", "preferences-desktop-locale"},
    {"Companies", "view-bank"},
    {"Tags", "tag"},
    {"ShowSearchBar", "system-search"},
    {"HideSearchBar", "system-search", "list-remove"},
    {"Options", "configure"},
    {"Administration", "server-database"},
    {"About", "help-about"},
    {"Exit", "application-exit"},
    {"PrintCurrent", "document-print"},
    {"ReportDetails", "user-identity"},
    {"ReportNumbers", "call-start"},
    {"ReportNetLinks", "internet-web-browser"},
    {"ReportAddresses", "x-office-address-book"},
    {"ReportView", "x-office-document"},
    {"ReportPreview", "document-print-preview"},
    {"ReportPrint", "document-print"},
    {"ReportQuickPrint", "document-print-direct"},
    {"ReportPDF", "application-pdf"},
    {"ReportHTML", "text-html"},
    {"ReportRTF", "application-rtf"},
    {"ReportSave", "document-save"},
    {"ReportLoad", "document-open"},
    {"ReportClose", "window-close"},
    {"ReportFirstPage", "go-first-view-page"},
    {"ReportPreviousPage", "go-previous-view-page"},
    {"ReportNextPage", "go-next-view-page"},
    {"ReportLastPage", "go-last-view-page"},
    {"PrintAll", "printer"},
    {"BackupDatabase", "archive-insert"},
    {"RestoreDatabase", "archive-extract"},
    {"RepairDatabase", "tools-wizard"},
    {"CompactDatabase", "package-x-generic"},
    {"EmptyDatabase", "trash-empty"},
    {"FilterTag", "view-filter"},
    {"TypingFilter", "edit-find-user"},
    {"ChangePicture", "camera-photo"},
    {"CompanyAdd", "view-bank", "list-add"},
    {"CompanyRemove", "view-bank", "list-remove"},
    {"NoteNew", "document-new"},
    {"NoteEdit", "document-edit"},
    {"NoteDelete", "edit-delete"},
    {"Dial", "call-start"},
    {"SendMail", "mail-message-new"},
    {"OpenLink", "internet-web-browser"},
    {"Map", "tag-places"},
    {"Contacts", "view-pim-contacts"},
    {"AddressBook", "office-address-book"},
    {"Refresh", "view-refresh"},
    {"TagAdd", "tag", "list-add"},
    {"TagRemove", "tag-delete"},
    {"Clear", "edit-clear"},
    {"Ok", "dialog-ok"},
    {"Cancel", "dialog-cancel"},
    {"Help", "help-contents"},
    {"Birthday", "view-calendar-birthday"},
    {"Phone", "phone"},
    {"Mail", "mail-message"},
    {"Notes", "view-pim-notes"},
    {"Countries", "network-workgroup"},
    {"Close", "window-close"},
    {"Favorite", "emblem-favorite"},
}};
// This pins the enumerators' numbers, not the order of the rows: two swapped rows still compile
// and give two commands each other's picture and name. Since the array's size comes from the enum,
// a forgotten row also compiles and leaves null pointers at the end. Insert an enumerator and its
// row at the same position, then adjust these numbers.
static_assert(cpReportDetails == 60 && cpPrintAll == 78 && cpCommandPictureCount == 112,
              "the image lists hold 112 command pictures");
} // namespace

QImage StatePicture(const QImage& aPicture, TPictureState aState)
{
    // The normal state hands the picture back in whatever format it came, while the other states
    // always end in premultiplied format. A null picture stays null.
    if (aState == psNormal || aPicture.isNull())
        return aPicture;
    // The loop needs 32-bit pixels whose colours are not multiplied by alpha. In premultiplied
    // form a colour may not exceed its alpha, so brightening a half-transparent pixel there could
    // give an invalid value.
    QImage picture = aPicture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
    {
        // The non-const scanLine detaches the copy from shared data, so the caller's picture keeps
        // its pixels.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
        {
            const QRgb pixel = line[x];
            if (aState == psHot)
            {
                // A fifth of the way towards white.
                const auto lift = [](int aValue) { return aValue + (255 - aValue) / 5; };
                // Integer division keeps each channel within 0 to 255: 0 becomes 51, 100 becomes
                // 100 + 155 / 5 = 131, and 255 stays 255. Alpha is kept, so the outline does not
                // change.
                line[x] = qRgba(lift(qRed(pixel)), lift(qGreen(pixel)), lift(qBlue(pixel)),
                                qAlpha(pixel));
            }
            else
            {
                // qGray weighs the channels by brightness, so pure red (255, 0, 0) becomes grey 87
                // rather than a plain average of 85.
                const int grey = qGray(pixel);
                // Two fifths of the alpha remain: an opaque pixel goes from 255 to 102, and a
                // fully transparent one stays at 0. Multiplying before dividing keeps the
                // precision that 2 / 5 in integers would lose.
                line[x] = qRgba(grey, grey, grey, qAlpha(pixel) * 2 / 5);
            }
        }
    }
    // Premultiplied is the format QPainter blends fastest, and the pixel work that needed plain
    // colours is done.
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage CommandPicture(int aIndex, int aSize, TPictureState aState)
{
    // The array's operator[] does not check its index, so this test must come first.
    // cpCommandPictureCount itself is one past the last row and is refused too.
    if (aIndex < 0 || aIndex >= cpCommandPictureCount)
        return QImage();
    const TCommandPictureDef& def = kCommands[aIndex];
    QImage picture = ThemePicture(QString::fromLatin1(def.Picture), aSize);
    // Both pictures are requested at the same aSize; BadgedPicture combines them.
    if (def.Badge)
        picture = BadgedPicture(picture, ThemePicture(QString::fromLatin1(def.Badge), aSize));
    return StatePicture(picture, aState);
}

QString CommandPictureName(int aIndex)
{
    if (aIndex < 0 || aIndex >= cpCommandPictureCount)
        return QString();
    return QString::fromLatin1(kCommands[aIndex].Name);
}

int CommandPictureIndex(const QString& aName)
{
    // A linear search in which the first match wins; "contactnew" gives 41, the value of
    // cpContactNew. The name must match in full, without the "cp".
    for (int index = 0; index < cpCommandPictureCount; ++index)
    {
        if (aName.compare(QLatin1String(kCommands[index].Name), Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

QImage TrayPicture(int aState)
{
    // The order of this array gives the tray states their numbers. Unlike a command index, a
    // number out of range is clamped instead of giving a null image: -1 shows the normal icon and
    // 7 the disabled one.
    static const TPictureState states[] = {psNormal, psHot, psDisabled};
    return StatePicture(ThemePicture(QStringLiteral("office-address-book"), 16),
                        states[std::clamp(aState, 0, 2)]);
}

QByteArray AnonContactPng()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so without this fill the area around the figure would
    // hold random data.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved below, so that all drawing is
        // finished and the image is no longer being painted on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(150, 160, 175, 230));
        // The head spans x 20 to 44 and y 8 to 34, centred on x = 32 like the shoulders, which
        // start at y = 38 and leave a gap of 4 pixels.
        painter.drawEllipse(QRectF(20, 8, 24, 26));
        QPainterPath shoulders;
        shoulders.moveTo(6, 64);
        // Two mirrored curves rise from the bottom edge at x = 6 to the top at (32, 38) and fall
        // again to x = 58; closing the path runs along the bottom edge.
        shoulders.cubicTo(6, 44, 20, 38, 32, 38);
        shoulders.cubicTo(44, 38, 58, 44, 58, 64);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
    }
    QByteArray png;
    // The buffer writes straight into png, which is declared first and so outlives it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
