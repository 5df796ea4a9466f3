/*
 * Keeps screen tips in the order added; Find ignores case, the first of equal names wins, and a
 * later Add can invalidate its pointer.
 */
#include "TScreenTipRepository.h"

void TScreenTipRepository::Add(const QString& aName, const QString& aHeader,
                               const QString& aDescription)
{
    FTips.push_back({aName, aHeader, aDescription});
}

const TScreenTipRepository::TScreenTip* TScreenTipRepository::Find(const QString& aName) const
{
    for (const TScreenTip& tip : FTips)
        if (tip.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return &tip;
    return nullptr;
}
