// QorContacts: the contacts program.
#include "SpecialFolders.h"
#include "TContactsStartup.h"
#include "TQorApplication.h"

int main(int argc, char** argv)
{
    // The embedded map browser shares its drawing context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TQorApplication app(argc, argv);
    TContactsStartup startup(GetProgramDir());
    return startup.Run();
}
