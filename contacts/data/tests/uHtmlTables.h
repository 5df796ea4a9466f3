#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of an HTML page, read from the page's own <td> and <p> elements
// as a browser lays them out: a "table" line per table, then row n of each
// cell's paragraphs side by side, "a | b" ("~" where a cell has fewer).
// Pictures read "[WxH]"; the texts are unescaped. Tables inside tables are
// not told apart.
QStringList HtmlTables(const QString& aHtml);

// Row n of each column's lines side by side, "a | b", "~" where a column has
// fewer lines.
QStringList SideBySide(const QList<QStringList>& aColumns);
