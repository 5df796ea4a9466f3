#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh
// temporary folder for its lifetime and restores the previous values afterwards.
// Meanwhile the contacts interchange uses the vCard folder in that home
// (QOR_ADDRESS_BOOK=folder), never the desktop's address book.
class TTempHome
{
public:
    TTempHome();
    ~TTempHome();
    TTempHome(const TTempHome&) = delete;
    TTempHome& operator=(const TTempHome&) = delete;

    // The temporary home, without a trailing separator.
    QString Path() const { return FDir.path(); }
    QString DataHome() const { return FDir.path() + "/data"; }
    QString ConfigHome() const { return FDir.path() + "/config"; }
    QString RuntimeDir() const { return FDir.path() + "/runtime"; }

private:
    QTemporaryDir FDir;
    std::map<QByteArray, std::pair<bool, QByteArray>> FSaved;
};

// The build's program folder (build/bin), where the deliverables are; also
// given to the test programs as $QOR_BIN_DIR by the test mains.
QString QorBuildBinDir();
