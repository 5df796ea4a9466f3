#pragma once

#include <QApplication>
#include <exception>

// The programs' application object. It is the handler of errors that nobody
// handles: an exception leaving an event handler or slot is caught here (Qt
// must never see one), shown in the error dialog and saved as a zipped report
// in the data folder's "Reports" folder; the program then goes on.
class TQorApplication : public QApplication
{
public:
    TQorApplication(int& argc, char** argv);

    bool notify(QObject* aReceiver, QEvent* aEvent) override;

    // Asks the program to end: the message loop ends at its first turn, also
    // when it has not started yet. Works with any application object.
    static void Terminate();
    static bool Terminated();
    // Runs the message loop unless the program was asked to end already.
    int Run();

    // Shows and saves the report of an error; returns the report file (empty
    // when it could not be written). Usable without a TQorApplication.
    static QString HandleException(const QString& aWhere, std::exception_ptr aError);

    // The folder the reports go to.
    static QString ReportsDir();
};

// The running TQorApplication, or none.
TQorApplication* QorApp();
