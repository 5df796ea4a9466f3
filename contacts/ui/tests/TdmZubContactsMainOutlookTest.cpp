// The application module's entry to the interchange, on the interchange's
// own fixture.
#include "TInterchangeFixture.h"
#include "TdmZubContactsMain.h"

#include <QBuffer>
#include <QFile>

namespace
{
TEST_F(InterchangeTest, TheApplicationModuleImportsWithThePlaceholderPhoto)
{
    // The module reports a missing secman.dll while it is constructed, so an empty file must exist
    // first.
    QFile secman(ProgramDir() + "secman.dll");
    ASSERT_TRUE(secman.open(QIODevice::WriteOnly));
    secman.close();
    TdmZubContactsMain main(ProgramDir(), nullptr, &Data());
    main.OutlookEnvironment = Environment();
    Store({{"FirstName", "Ann"}});
    main.ImportFromOutlook(false);
    EXPECT_EQ(Value("SELECT picture FROM contacts").toByteArray(),
              main.GetAnonImageAsStream()->data());
    main.ExportToOutlook();
    // Ann came from this folder, so exporting her must not add a second item.
    EXPECT_EQ(Folder().size(), 1);
}
} // namespace
