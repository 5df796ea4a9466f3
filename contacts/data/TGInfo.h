#pragma once

#include "TGCollection.h"

#include <QString>
#include <QStringList>

class TGInfo;
using TGInfoCollection = TGCollection<TGInfo>;

// One tab of an info window; its content is HTML.
class TGInfo
{
public:
    QString Title() const { return FTitle; }
    void SetTitle(const QString& aValue) { FTitle = aValue; }
    QStringList& Content() { return FContent; }
    const QStringList& Content() const { return FContent; }
    void SetContent(const QStringList& aValue) { FContent = aValue; }

    QString DisplayName() const { return FTitle; }
    void Assign(const TGInfo& aSource);

    // Assigns the tabs to aVariable: the content text for one tab, an array of
    // tabs for several (its brackets indented by aArrayIndent, the tabs by
    // aTabIndent). Empty for no tabs.
    static QString GenerateScript(const TGInfoCollection& aTabs, const QString& aVariable,
                                  const QString& aArrayIndent, const QString& aTabIndent);
    // "Html" or "TabsHtml", the end of the name of the call that opens the tabs.
    static QString OpenCallSuffix(const TGInfoCollection& aTabs);

private:
    QString FTitle;
    QStringList FContent;
};
