#pragma once

#include <QList>
#include <QString>

// The option values found stored with a wrong type and read as their
// defaults, collected so that the program can name them to the user. Each
// value counts once per process, however often it is read.
//
// The options library runs in the program's process but holds a copy of its
// own of this class; both copies keep the list on the application object,
// which they share, so the program sees what the library found. Without an
// application object each copy keeps its own list. Only the thread of the
// application object collects: options are read on it.
class TOptionResets
{
public:
    struct TReset
    {
        QString Name;    // the value's name as stored
        QString Found;   // what it held, e.g. "text"
        QString Default; // the default it now has, as shown

        bool operator==(const TReset&) const = default;
    };

    // Adds a reset unless its value was added before in this process; true
    // when it is new.
    static bool Add(const TReset& aReset);
    // The resets added and not taken yet, in the order found; a value taken
    // is not given again, even when it is found again.
    static QList<TReset> Take();
    // Forgets every value, also those taken.
    static void Clear();
};
