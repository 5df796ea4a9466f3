// QorContacts: the contacts program.
#include "SpecialFolders.h"
#include "TContactsStartup.h"
#include "TQorApplication.h"

// The application object must exist before startup runs; Run's result becomes the exit code.
int main(int argc, char** argv)
{
    TQorApplication app(argc, argv);
    TContactsStartup startup(GetProgramDir());
    return startup.Run();
}
