#pragma once

#include "TSearchIndex.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QObject;

class TABSDatabase;

// A statement with its named parameters (names without the colon).
struct TSearchStatement
{
    QString SQL;
    QVariantMap Params;
};

// The search cache: a flat table with one row per (person, number) and one
// per person without numbers, so the search bar finds people while the user
// types. Rebuild replaces the table's whole contents from the live tables.
//
// A search finds the rows whose number contains the text or whose name in
// lower case contains the text in lower case; "%" and "_" in the text keep
// their LIKE meaning and letter case is ignored for all of Unicode. The rows
// are held in memory as well (TSearchIndex): a build keeps what it writes, so
// a search never reads the table and gives what the plain LIKE scan of the
// table would (PlainSearchStatement).
class TSearchCache
{
public:
    explicit TSearchCache(TABSDatabase& aDatabase);
    // Stops a build that runs in the background (what it wrote so far is
    // dropped by the next build).
    ~TSearchCache();
    TSearchCache(const TSearchCache&) = delete;
    TSearchCache& operator=(const TSearchCache&) = delete;

    // Replaces the cache's rows in one transaction: the new rows fill a table
    // of their own, which then takes the old table's place with its indexes
    // and triggers (work tables that an interrupted build left are dropped).
    // Raises EDatabaseError; the old rows then stay, in the table and in
    // memory.
    void Rebuild();

    // The same build on another thread, with connections of its own to the
    // database file, so that the program need not wait for it: the rows are
    // read, composed and indexed there, then written in short transactions
    // (the connection's own edits wait at most for one of them) before the
    // new table takes the old one's place. A build running already is
    // stopped first. The build begins once this thread's event loop has
    // done what was waiting and a little more (the time a window takes to
    // show and draw itself), at once when a search waits for it, or a second
    // later at the latest. Until the rows in memory are ready a search waits
    // for them; the rows as they are read are those committed when the build
    // began. Rebuild stops a build in the background before it starts.
    void StartRebuild();
    // Waits until a build in the background has ended; raises its error
    // (EDatabaseError). Nothing when none runs.
    void FinishRebuild();
    // Asks a build in the background to stop, without waiting for it:
    // Building() turns false once it has (at once, or when a lock that holds
    // it back is let go). It keeps nothing: neither its rows nor what it wrote;
    // the rows in memory stay as they were.
    void StopRebuild();
    // Whether a build in the background has yet to end: FinishRebuild would
    // wait for it.
    bool Building() const;
    // Whether the rows in memory are there: no build runs in the background,
    // or it has composed its rows. aHurry: when they are not, a build that
    // waits for the event loop to begin begins at once.
    bool RowsReady(bool aHurry = false);
    // Whether a build in the background is writing its table (its rows are
    // ready): each commit of it holds up whatever reads the file meanwhile.
    bool WritingInBackground() const;
    // Called (on the thread that made this cache, by its event loop) when a
    // build in the background has its rows in memory.
    void SetOnRowsReady(std::function<void()> aHandler) { FOnRowsReady = std::move(aHandler); }

    // Person aContactID was deleted: the person's rows leave the table, and
    // no search finds them any more, also among rows of a build that began
    // before the delete. Raises nothing: the rows in memory are left out in
    // any case, and the next build writes the table anew.
    void DropContact(int aContactID);

    // The rows (positions in the index) that aText finds, in the results order
    // (name, item type, number, phone type), with the count of distinct names.
    // An empty text finds nothing.
    TSearchIndex::TFound Find(const QString& aText);
    // Every row in the results order, as the table sorted by those columns.
    TSearchIndex::TFound AllRows();
    // The rows as of the last Find or AllRows (which follow a build by
    // another connection).
    const TSearchIndex& Index() const { return FIndex; }
    // Changes whenever the rows in memory are replaced: positions of rows
    // found before then no longer hold.
    quint64 Generation() const { return FGeneration; }

    // The same search as one LIKE scan of the whole table, without the index:
    // the reference the search must equal, and its speed the one to beat.
    static TSearchStatement PlainSearchStatement(const QString& aText);

private:
    struct TIndexStamp
    {
        QString FileName;
        qint64 MinID = 0;
        qint64 MaxID = 0;
        bool operator==(const TIndexStamp&) const = default;
    };

    struct TBackground;

    // Reads the table again when it changed since it was read or written
    // (another build, another file).
    const TSearchIndex& CheckedIndex();
    // Takes the rows of the build in the background, waiting for them.
    void TakeBackgroundRows();
    // On this cache's thread once the build's rows are ready.
    void TakeBackgroundRowsAndTell();
    // Ends the build in the background: aStop asks it to stop first.
    void EndBackground(bool aStop);
    void LoadIndex();
    TIndexStamp CurrentStamp();
    // aFound without the rows of deleted people.
    TSearchIndex::TFound WithoutDropped(TSearchIndex::TFound aFound) const;
    // The rows of build aBuild are in memory: people deleted before it began
    // are not among them.
    void ForgetDroppedBefore(quint64 aBuild);

    TABSDatabase& FDatabase;
    TSearchIndex FIndex;
    TSearchIndex::TWorkspace FWorkspace;
    bool FIndexed = false;
    quint64 FGeneration = 0;
    TIndexStamp FStamp;
    std::unique_ptr<TBackground> FBackground;
    std::unique_ptr<QObject> FNotifier; // lives on the thread that made the cache
    std::function<void()> FOnRowsReady;
    // Builds begun so far; deleted people -> the builds begun before their
    // delete (whose rows may still hold them).
    quint64 FBuildsBegun = 0;
    QHash<int, quint64> FDropped;
};
