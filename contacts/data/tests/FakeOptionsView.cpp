// Stands in for the options editor: records how it was started and changes the
// manager options the way a user would, then ends with exit code 3.
#include "SpecialFolders.h"
#include "TRODLLChannel.h"
#include "TROBinMessage.h"
#include "TRORemoteService.h"
#include "ZubOptionsLibrary_Intf.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QFile log(qEnvironmentVariable("QOR_FAKE_EDITOR_LOG"));
    if (log.open(QIODevice::WriteOnly))
        log.write(app.arguments().mid(1).join(' ').toUtf8());
    TROBinMessage message;
    TRODLLChannel channel(QStringLiteral("QorOptions.dll"));
    channel.SetFolder(GetProgramDir());
    TRORemoteService service(message, channel);
    auto manager = service.QueryInterface<IGetAndSetData>()->GetManager();
    manager->SetCountryShortCode("AT");
    manager->SetCountryCode("43");
    manager->SetLocalPrefix("1");
    service.QueryInterface<IGetAndSetData>()->SetManager(manager.get());
    auto common = service.QueryInterface<IGetAndSetData>()->GetCommon();
    common->SetSkin("Caramel");
    service.QueryInterface<IGetAndSetData>()->SetCommon(common.get());
    return 3;
}
