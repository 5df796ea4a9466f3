#pragma once

#include <QString>
#include <QStringList>

// A program's command-line text split into parameters. The parameters are the
// words after the running program's own file name, separated by blanks and
// commas alike; double quotes do not keep words together.
class TCommandLine
{
public:
    TCommandLine() = default;
    // The running program's file name (no folder) in place of the real one;
    // for callers that parse a text on behalf of another program.
    explicit TCommandLine(const QString& aProgramFileName);

    const QString& CommandLineStr() const { return FCommandLineStr; }
    // Stores the whole text and parses it at once; earlier parameters go.
    void SetCommandLineStr(const QString& aValue);

    const QStringList& Params() const { return FParams; }
    int ParamCount() const { return static_cast<int>(FParams.size()); }

    // Empty when aIndex is outside the list.
    QString GetParamByIndex(int aIndex) const;
    // Substring test in lower case: "common" also finds "commonx".
    bool HasParam(const QString& aStr) const;
    // The first parameter containing aStr as HasParam tests it, in lower case.
    QString GetParamByName(const QString& aStr) const;
    // Whole-parameter comparisons ignoring letter case.
    bool HasParamExact(const QString& aStr) const;
    // The first equal parameter with its letter case as stored.
    QString GetParamByNameExact(const QString& aStr) const;

    // This process's command line as the parser needs it: the program's full
    // file name in double quotes, then each argument, quoted when it holds a
    // blank. Read from the system, so it works before any application object.
    static QString GetProcessCommandLine();

    // The class library's comma-text rules: items end at a comma or at a
    // character with code 1 to 32, such characters around items are skipped,
    // ",," gives an empty item and a final "," a last empty one.
    static QStringList SplitCommaText(const QString& aText);

private:
    void Parse();
    QString ProgramFileName() const;

    QString FProgramFileName; // empty: the running program's
    QString FCommandLineStr;
    QStringList FParams;
};
