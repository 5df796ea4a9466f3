#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Where the database module finds its files, and the defaults of new
// addresses: the options client's answers, asked each time so that a change
// of the options is seen at once.
class TDatabaseLocations
{
public:
    // Told after each refresh of the options: the country's short code, its
    // phone code and the local (city) phone code.
    using TDefaultsEvent =
        std::function<void(QObject* Sender, const QString& aCountryShortCode,
                           const QString& aCountryPhoneCode, const QString& aCityPhoneCode)>;

    virtual ~TDatabaseLocations() = default;

    // The data folder, with a trailing separator.
    virtual QString DataDir() const = 0;
    virtual QString DatabaseName() const = 0;
    virtual QString EmptyDBFullName() const = 0;
    virtual QString DefaultDBFullName() const = 0;
    virtual QString BackupPath() const = 0;
    // An empty handler stops the calls.
    virtual void SetOnDefaultsChanged(TDefaultsEvent aHandler) = 0;
    // Reads the options again and tells the handler.
    virtual void RefreshDefaults() = 0;

    QString DatabaseFileName() const { return DataDir() + DatabaseName(); }
    // "<folder><name>!" for the failure messages.
    QString DatabaseText() const
    {
        return QStringLiteral(": ") + DataDir() + DatabaseName() + QStringLiteral("!");
    }
};
