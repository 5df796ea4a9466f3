#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QVariant;

// Small routines shared by the windows and data modules of the contacts
// program. None keeps state. "Ansi" variants work on 8-bit text, which is
// UTF-8 here; widths count characters, not bytes.

// Ids of selected rows.
using TIntArray = QList<qint32>;

// Text pieces.
QString AppendSpaceIfNotEmpty(const QString& S);
QString AppendCommaIfNotEmpty(const QString& S);
// S trimmed, then cut from its last blank to the end.
QString RemoveLastWord(const QString& S);
// At most MaxLen characters; a character outside the basic plane is never cut in half.
QString TruncateString(const QString& S, int MaxLen);
QByteArray TruncateAnsiString(const QByteArray& S, int MaxLen);
QString ReplaceQuotesWithSpaces(const QString& S);
QString RemoveQuotesAndCommas(const QString& S);
// The words of Text split at any of Delimiters (the default set when empty).
// Runs of delimiters give no empty words; a part in double quotes is one
// word that keeps its quotes, also when the closing quote is missing.
QStringList SplitWords(const QString& Text, const QString& Delimiters = QString());
// The class library's comma text: an item ends at a comma and, outside quotes,
// at a blank or control character; blanks around items are skipped; a comma at
// the very end adds an empty item; a zero character ends the text. With
// aQuoted a double-quoted item may hold blanks and commas, a doubled quote in
// it stands for one quote, and the enclosing quotes go.
QStringList SplitCommaList(const QString& aText, bool aQuoted);
inline constexpr const char* DefaultWordDelimiters = " !<>[]{}(),./?;:-+=*&";

// Trimming removes characters with codes up to 32 from the ends.
QString TrimLeftStr(const QString& S);
QString TrimRightStr(const QString& S);
void TrimLeftInPlace(QString& S);
void TrimRightInPlace(QString& S);
void TrimInPlace(QString& S);
void TrimLeftAnsiInPlace(QByteArray& S);
void TrimRightAnsiInPlace(QByteArray& S);
void TrimAnsiInPlace(QByteArray& S);

// Birthdays: 1 January of aCurrentYear - 20.
QDate GetDefaultBirthday(int aCurrentYear = QDate::currentDate().year());
// ADate with the year aCurrentYear - 20 when its year lies more than 150
// years away; GetDefaultBirthday when the date cannot be rebuilt.
QDate GetValidBirthday(const QDate& ADate, int aCurrentYear = QDate::currentDate().year());

// Full paths of the entries of Dir matching the wildcard Mask ("*" and "?",
// letter case ignored, "*.*" matches all) that are no folders, hidden ones
// included, in the file system's order; with Recursive the files of each
// subfolder follow, depth first. Hidden folders and links to folders are not
// entered. A folder that does not exist gives an empty list.
QStringList FindFiles(const QString& Dir, const QString& Mask, bool Recursive);

// -1 for a null value, else the value as an integer; throws EConvertError
// for a value that is no integer.
qint32 VarToID(const QVariant& V);

// "(1,2,3)"; empty for no ids.
QString IntArrayToSQLList(const TIntArray& IDs);

// Runs ExeName (a bare name is looked for in the program folder, then on
// PATH; never in the current folder) with Params split
// into arguments the way a command line is (blanks separate, double quotes
// group), without a shell, and waits for its end. True when it exits with 0;
// another exit code gives false and leaves GetLastErrorCode() at that code +
// 8192. A program that cannot be started gives false with the system's error
// code. On the application's thread the events other than the user's input
// are handled while it waits, so the windows keep painting.
bool ExecAndWait(const QString& ExeName, const QString& Params);

// The Internet connection state from the system's routes, interfaces and
// proxy settings, with its text ("LAN", "Modem", "Proxy", ...).
bool IsInternetConnected(QString& ConnectionText);
