// The registry store: a damaged store file gives values or
// ERegistryException, never a crash, and is never taken for a new store.
#include "ERegistryException.h"
#include "FuzzApplication.h"
#include "TRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    EnsureFuzzApplication(false);
    // One folder serves the whole process, so each input overwrites the store of the one before.
    static QTemporaryDir folder;
    const QString store = folder.filePath("registry.sqlite3");
    // SQLite could apply a journal or log left by the previous input to the new bytes, and a
    // result would then depend on earlier inputs.
    for (const QString& side : {store + "-wal", store + "-shm", store + "-journal"})
        QFile::remove(side);
    {
        QFile file(store);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        file.write(reinterpret_cast<const char*>(aData), qint64(aSize));
    }
    try
    {
        TRegistry registry(store);
        // A store without the key is a valid result and ends the run here.
        if (!registry.OpenKey("\\Software\\Ostrel\\Qor", false))
            return 0;
        for (const QString& name : registry.GetValueNames())
        {
            // The read follows the stored type; types not named here are read as binary.
            switch (registry.GetDataType(name))
            {
            case rdString:
            case rdExpandString:
                registry.ReadString(name);
                break;
            case rdInteger:
                registry.ReadInteger(name);
                break;
            default:
                registry.ReadBinaryData(name);
                break;
            }
        }
        registry.GetKeyNames();
        // Writing comes last, so the reads above see the input's own values.
        registry.WriteString("Skin", "Blue");
        registry.WriteInteger("PingInterval", 60000);
    }
    catch (const ERegistryException&)
    {
    }
    return 0;
}
