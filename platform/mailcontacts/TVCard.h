#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One line of a card: group, name, parameters and the value in the escaped
// text form a version 3.0 card writes ("\n", "\,", "\;", "\\").
struct TVCardProperty
{
    QString Group;
    // Upper case.
    QString Name;
    // Names in upper case; values unquoted, a list kept comma-joined.
    QList<QPair<QString, QString>> Params;
    QString Value;

    // Every TYPE value in upper case, lists split (TYPE=work,voice and the
    // bare TYPE values of version 2.1 alike).
    QStringList Types() const;
    bool HasType(const QString& aType) const;
    QString Param(const QString& aName) const;
    void RemoveParam(const QString& aName);

    // The whole value unescaped.
    QString Text() const;
    void SetText(const QString& aText);
    // The value split at unescaped semicolons, each part unescaped.
    QStringList Components() const;
    void SetComponents(const QStringList& aComponents);
};

// A vCard. Reads versions 2.1, 3.0 and 4.0 (folded lines, quoted-printable
// values, charset parameters, quoted parameter values); writes version 3.0
// in UTF-8, keeping every property it does not understand.
class TVCard
{
public:
    // Every property but BEGIN, VERSION and END, in the order read.
    QList<TVCardProperty> Properties;
    // The version the card was read in; a card is always written as 3.0.
    QString Version = "3.0";

    // Index of the first property of that name at or after aFrom, or -1.
    int IndexOf(const QString& aName, int aFrom = 0) const;
    // The unescaped value of the first property of that name; empty without one.
    QString Text(const QString& aName) const;

    // Every card in aData. Raises EMailClientError, naming the line, when the
    // data holds no card or a card is not well formed.
    static QList<TVCard> Parse(const QByteArray& aData);
    QByteArray ToByteArray() const;

    static QString Escape(const QString& aText);
    static QString Unescape(const QString& aValue);
    // Splits an escaped value at unescaped aSeparator; parts stay escaped.
    static QStringList SplitEscaped(const QString& aValue, QChar aSeparator);
};
