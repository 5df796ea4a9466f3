/*
 * Draws miniature windows for the skin choice from the colours found in each skin's package. The
 * constructor reads the packages once and keeps one colour table per entry of SkinNames, so a
 * position in that list is also the index Picture takes. Picture calls Draw the first time a
 * position and size are asked for and hands out the kept pixmap afterwards. A colour that a table
 * lacks is replaced in Draw by a neutral one or by one derived from a related colour.
 */
#include "TSkinPictures.h"

#include "TSkinDLL.h"
#include "uZubConsts.h"

#include <QPainter>
#include <dlfcn.h>

namespace
{
// value() gives a default-made QColor for an absent name, which is invalid, so one check covers
// the missing entry.
QColor ColorOr(const QHash<QString, QColor>& aColors, const QString& aName, const QColor& aDefault)
{
    const QColor color = aColors.value(aName);
    return color.isValid() ? color : aDefault;
}
} // namespace

TSkinPictures::TSkinPictures(const TSkinDLL* aSkins)
{
    // Stays null without a loaded library or without the symbol; the loop below then still runs
    // and gives each skin an empty table.
    TJexFindResource find = nullptr;
    if (aSkins && aSkins->Handle())
        find = reinterpret_cast<TJexFindResource>(dlsym(aSkins->Handle(), "JexFindResource"));
    for (const char* name : SkinNames)
    {
        QHash<QString, QColor> colors;
        std::size_t size = 0;
        const void* data = find ? find("DXSKINS", name, &size) : nullptr;
        // fromRawData copies nothing, so the bytes need to stay in place only while ReadColors
        // runs; the table it returns holds strings of its own.
        if (data)
            colors = ReadColors(
                QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(size)));
        // Appended even when empty, otherwise the later skins would slip out of step with
        // SkinNames.
        FColors << colors;
    }
}

int TSkinPictures::Count()
{
    return static_cast<int>(SkinNames.size());
}

QSize TSkinPictures::PixelSize(TSize aSize)
{
    switch (aSize)
    {
    case spSmall:
        return {24, 24};
    case spLarge:
        return {48, 48};
    case spPreview:
        break;
    }
    return {160, 112};
}

QHash<QString, QColor> TSkinPictures::ReadColors(const QByteArray& aPackage)
{
    QHash<QString, QColor> colors;
    QString section;
    for (const QByteArray& rawLine : aPackage.split('\n'))
    {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']'))
        {
            section = line.mid(1, line.size() - 2);
            // Reading ends here, so colours are taken only from sections that stand before the
            // style sheet.
            if (section == QLatin1String("StyleSheet"))
                break;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Drops a line without an equals sign (-1) and one with nothing before it (0).
        if (equals <= 0 ||
            (section != QLatin1String("Palette") && section != QLatin1String("Colors")))
            continue;
        const QColor color = QColor::fromString(line.mid(equals + 1).trimmed());
        if (color.isValid())
            colors.insert(line.left(equals).trimmed(), color);
    }
    return colors;
}

QPixmap TSkinPictures::Picture(int aIndex, TSize aSize) const
{
    if (aIndex < 0 || aIndex >= FColors.size())
        return {};
    // The size takes the low eight bits and the index the rest: index 3 with spPreview (2) gives 3
    // * 256 + 2 = 770.
    const quint64 key = (quint64(aIndex) << 8) | quint64(aSize);
    auto found = FCache.constFind(key);
    if (found != FCache.cend())
        return *found;
    const QPixmap picture = Draw(FColors[aIndex], aSize);
    FCache.insert(key, picture);
    return picture;
}

QPixmap TSkinPictures::Draw(const QHash<QString, QColor>& aColors, TSize aSize) const
{
    const QSize size = PixelSize(aSize);
    const QColor window = ColorOr(aColors, "Window", QColor(0xe0, 0xe0, 0xe0));
    const QColor header = ColorOr(aColors, "HeaderColor", window.darker(115));
    const QColor border = ColorOr(aColors, "BorderColor", QColor(0x80, 0x80, 0x80));
    const QColor base = ColorOr(aColors, "Base", Qt::white);
    const QColor content = ColorOr(aColors, "ContentOddColor", base.darker(105));
    const QColor highlight = ColorOr(aColors, "Highlight", QColor(0x30, 0x60, 0xb0));
    const QColor text = ColorOr(aColors, "Text", Qt::black);
    const QColor button = ColorOr(aColors, "Button", window);

    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One less each way, because a one-pixel pen draws the right and bottom edges just outside the
    // rectangle's size.
    const QRect frame(0, 0, size.width() - 1, size.height() - 1);
    // A window: title bar, navigation column, a grid of content rows and a button.
    painter.setPen(border);
    painter.setBrush(window);
    painter.drawRect(frame);
    // 24 pixels of height give a title of 4, 48 give 8 and 112 give 18.
    const int title = qMax(3, size.height() / 6);
    painter.fillRect(1, 1, size.width() - 2, title, header);
    painter.fillRect(1, 1, size.width() / 3, title, highlight);
    const int navWidth = size.width() / 4;
    painter.fillRect(2, title + 2, navWidth, size.height() - title - 4, button);
    const QRect grid(navWidth + 4, title + 2, size.width() - navWidth - 6,
                     size.height() - title - 4);
    painter.fillRect(grid, base);
    const int rowHeight = qMax(2, size.height() / 10);
    for (int y = grid.top(), row = 0; y + rowHeight <= grid.bottom(); y += rowHeight, ++row)
    {
        if (row % 2)
            painter.fillRect(grid.left(), y, grid.width(), rowHeight, content);
        if (aSize != spSmall)
            painter.fillRect(grid.left() + 3, y + rowHeight / 2, grid.width() / 2, 1, text);
    }
    // Painted last, so it covers the second row together with its text line and shows it as the
    // selected one.
    painter.fillRect(grid.left(), grid.top() + rowHeight, grid.width(), rowHeight, highlight);
    return pixmap;
}
