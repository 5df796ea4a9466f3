#pragma once

#include <QString>
#include <vector>

// Named screen tips (a header and a description) that windows link to their
// commands by name.
class TScreenTipRepository
{
public:
    struct TScreenTip
    {
        QString Name;
        QString Header;
        QString Description;
    };

    void Add(const QString& aName, const QString& aHeader, const QString& aDescription);
    int Count() const { return int(FTips.size()); }
    const std::vector<TScreenTip>& Tips() const { return FTips; }
    // Null when there is no tip of that name.
    const TScreenTip* Find(const QString& aName) const;

private:
    std::vector<TScreenTip> FTips;
};
