#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class TFrmSplash;
class TdmABSData;
class TdmZubContactsMain;
class TdmZubOptions;
class TfrmAboutContacts;
class TfrmContactView;
class TfrmEditNote;
class TfrmEditNumber;
class TfrmSearch;
class TfrmWaitForMe;

// The start of the contacts program: splash, start-up checks, the program's
// modules and windows in their fixed order, the message loop. The objects it
// creates live until it is destroyed, which frees them in reverse order.
class TContactsStartup
{
public:
    // One object of the start-up table: its name, how to make it and how to
    // forget it once it is freed (its pointer in TObjects).
    struct TStep
    {
        QString Name;
        std::function<QObject*()> Create;
        std::function<void()> Forget;
        // The objects after it cannot work when its creation asked the
        // program to end (missing options or data files): the start stops.
        bool Essential = false;
    };

    // aProgramDir: where the required files are looked for (the program folder).
    explicit TContactsStartup(const QString& aProgramDir);
    ~TContactsStartup();
    TContactsStartup(const TContactsStartup&) = delete;
    TContactsStartup& operator=(const TContactsStartup&) = delete;

    // Title, splash, checks and objects; false when a check failed or a
    // constructor raised, so that no message loop should run.
    bool Start();
    // Start, then the message loop unless the program was asked to end.
    int Run();

    // The objects the program's table made, for its later steps to hand on
    // and for tests to reach; each is cleared when it is freed.
    struct TObjects
    {
        TdmZubOptions* Options = nullptr;
        TdmABSData* Data = nullptr;
        TdmZubContactsMain* AppModule = nullptr;
        TfrmContactView* ContactView = nullptr;
        TfrmSearch* SearchBar = nullptr;
        TfrmAboutContacts* AboutBox = nullptr;
        TfrmEditNumber* NumberEditor = nullptr;
        TfrmEditNote* NoteEditor = nullptr;
        TfrmWaitForMe* WaitWindow = nullptr;
    };
    const TObjects& Objects() const { return FObjects; }

    // The names of the objects made so far, in order.
    QStringList Created() const;
    // The splash while the start runs, none before and after.
    TFrmSplash* Splash() const { return FSplash.get(); }

    // The program's table, which records what it makes in aObjects; tests may
    // replace it.
    static std::vector<TStep> DefaultSteps(const QString& aProgramDir, TObjects& aObjects);
    void SetSteps(std::vector<TStep> aSteps) { FSteps = std::move(aSteps); }

private:
    bool RunChecks();
    bool CreateObjects();
    void FreeObjects();

    QString FProgramDir;
    TObjects FObjects;
    std::vector<TStep> FSteps;
    struct TMade
    {
        const TStep* Step;
        QObject* Object;
    };
    std::vector<TMade> FMade;
    std::unique_ptr<TFrmSplash> FSplash;
};
