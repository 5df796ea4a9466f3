#pragma once

#include <QString>

// Where the database module's failures go: the program shows them in an error
// dialog, a program without windows may log or drop them. The module goes on
// after each; it never waits for an answer.
class TDatabaseErrorSink
{
public:
    virtual ~TDatabaseErrorSink() = default;

    // aCaption is the window's title, aHeadline the bold line above aText.
    virtual void ShowError(const QString& aCaption, const QString& aHeadline,
                           const QString& aText) = 0;
    // The program cannot go on without its database: asks it to end.
    virtual void Terminate() = 0;
};
