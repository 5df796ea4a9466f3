#include "uFileDialogFolder.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The dialogs opened in the program folder; they open in the documents, then
// where the user last chose a file, and leave no completion list behind.
TEST(FileDialogFolderTest, DialogsOpenInTheDocumentsThenInTheLastFolderUsed)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    QFileDialog first;
    first.setOption(QFileDialog::DontUseNativeDialog);
    first.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(&first);
    EXPECT_EQ(first.directory().absolutePath(), QDir(documents).absolutePath());

    QTemporaryDir other;
    const QString file = other.filePath("picture.png");
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
    touched.close();
    first.show();
    auto* completer = first.findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    completer->popup()->show();
    first.selectFile(file);
    static_cast<QDialog&>(first).accept(); // as the Open button does
    EXPECT_FALSE(completer->popup()->isVisible());
    EXPECT_EQ(FileDialogFolder(), QDir(other.path()).absolutePath());

    QFileDialog second;
    second.setOption(QFileDialog::DontUseNativeDialog);
    PrepareFileDialog(&second);
    EXPECT_EQ(second.directory().absolutePath(), QDir(other.path()).absolutePath());
}
