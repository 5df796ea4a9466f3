// The contacts program for a test that kills it:
//
//   note_typing_peer <program folder> <text>
//     starts the program for real on that program folder (in the caller's
//     home), shows the notes of the current person, types the text into the
//     preview of the first note, prints "typed" and runs until it is killed.
#include "TContactViewDetails.h"
#include "TContactsStartup.h"
#include "TDBRichViewEdit.h"
#include "TModalDialogSpy.h"
#include "TfrmContactView.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <iostream>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    // Dialogs are answered, so that nothing waits for a person.
    TModalDialogSpy spy;
    TContactsStartup startup(QString::fromLocal8Bit(argv[1]));
    if (!startup.Start())
        return 1;
    TContactViewDetails& details = startup.Objects().ContactView->Details();
    details.dxTabContAdrNotes->setCurrentWidget(details.dxDockPanelNotes);
    details.tvNotes->setCurrentIndex(details.tvNotes->model()->index(0, 0));
    QCoreApplication::processEvents();
    details.DBRichViewEditNotesByContact->setFocus();
    QTest::keyClicks(details.DBRichViewEditNotesByContact, QString::fromLocal8Bit(argv[2]));
    std::cout << "typed" << std::endl;
    return app.exec();
}
