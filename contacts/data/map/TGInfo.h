#pragma once

#include "TGCollection.h"

#include <QString>
#include <QStringList>

class TGInfo;
using TGInfoCollection = TGCollection<TGInfo>;

// One tab of an info window; its content is HTML. A map page shows the tabs
// of one window in one popup, each under its title.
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

    // Assigns the popup's HTML to aVariable: the content text for one tab; for
    // several, an array of the tabs, each its title as a heading and its
    // content, joined with rules (the array's brackets indented by
    // aArrayIndent, the tabs by aTabIndent). Empty for no tabs.
    static QString GenerateScript(const TGInfoCollection& aTabs, const QString& aVariable,
                                  const QString& aArrayIndent, const QString& aTabIndent);

private:
    QString FTitle;
    QStringList FContent;
};
