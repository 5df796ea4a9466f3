// QorOptionsView: the options editor.
#include "SpecialFolders.h"
#include "TOptionsViewStartup.h"
#include "TQorApplication.h"

// The application object must exist before startup, whose result becomes the exit code.
int main(int argc, char** argv)
{
    TQorApplication app(argc, argv);
    TOptionsViewStartup startup(GetProgramDir());
    return startup.Run();
}
