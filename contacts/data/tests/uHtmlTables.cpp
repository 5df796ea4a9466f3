/*
 * Turns the tables of an HTML text into plain lines that tests can compare. HtmlTables() matches
 * tables, then cells, then paragraphs, and gathers one list of texts per cell, which SideBySide()
 * lays out as columns.
 */
#include "uHtmlTables.h"

#include <QList>
#include <QRegularExpression>

QStringList HtmlTables(const QString& aHtml)
{
    using RE = QRegularExpression;
    // The lazy group stops at the first closing tag, and the option lets a match run over line
    // breaks.
    const RE table(QStringLiteral("<table[^>]*>(.*?)</table>"), RE::DotMatchesEverythingOption);
    const RE cell(QStringLiteral("<td[^>]*>(.*?)</td>"), RE::DotMatchesEverythingOption);
    const RE paragraph(QStringLiteral("<p[^>]*>(.*?)</p>"), RE::DotMatchesEverythingOption);
    const RE image(QStringLiteral(R"re(<img [^>]*width="(\d+)"[^>]*height="(\d+)"[^>]*>)re"));
    const RE tag(QStringLiteral("<[^>]*>"));
    QStringList lines;
    for (const auto& tableMatch : table.globalMatch(aHtml))
    {
        lines << QStringLiteral("table");
        QList<QStringList> columns;
        for (const auto& cellMatch : cell.globalMatch(tableMatch.captured(1)))
        {
            QStringList texts;
            for (const auto& paragraphMatch : paragraph.globalMatch(cellMatch.captured(1)))
            {
                QString text = paragraphMatch.captured(1);
                // Pictures are replaced before the tags are removed, or their sizes would be lost
                // with them.
                text.replace(image, QStringLiteral(R"([\1x\2])")).remove(tag);
                // Decoded after the tags are gone, so an escaped "<b>" stays as text. "&amp;"
                // comes last, so "&amp;lt;" ends as "&lt;".
                text.replace(QStringLiteral("&nbsp;"), QString(QChar::Nbsp))
                    .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                texts << text;
            }
            columns << texts;
        }
        lines << SideBySide(columns);
    }
    return lines;
}

QStringList SideBySide(const QList<QStringList>& aColumns)
{
    // The longest column sets the rows: (a, b) beside (c) gives "a | c" and "b | ~".
    qsizetype rows = 0;
    for (const QStringList& column : aColumns)
        rows = qMax(rows, column.size());
    QStringList lines;
    for (qsizetype row = 0; row < rows; ++row)
    {
        QStringList parts;
        for (const QStringList& column : aColumns)
            parts << column.value(row, QStringLiteral("~"));
        lines << parts.join(QStringLiteral(" | "));
    }
    return lines;
}
