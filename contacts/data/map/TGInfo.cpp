/*
 * Copies info tabs and writes them as the script assignment that gives a popup its HTML.
 */
#include "TGInfo.h"

#include "GMapText.h"

void TGInfo::Assign(const TGInfo& aSource)
{
    FTitle = aSource.FTitle;
    FContent = aSource.FContent;
}

QString TGInfo::GenerateScript(const TGInfoCollection& aTabs, const QString& aVariable,
                               const QString& aArrayIndent, const QString& aTabIndent)
{
    if (aTabs.Count() == 0)
        return {};
    // A single tab is written without its title.
    if (aTabs.Count() == 1)
        return "    " + aVariable + " = \"" + GScriptString(GListText(aTabs.Items(0).Content())) +
               "\";" + GCR;
    QString result = aArrayIndent + aVariable + " = [" + GCR;
    for (int i = 0; i < aTabs.Count(); ++i)
    {
        const TGInfo& tab = aTabs.Items(i);
        // The title is plain text, so it is escaped for HTML before the script escaping; the
        // content is left as HTML.
        result += aTabIndent + "\"" +
                  GScriptString("<h4>" + tab.Title().toHtmlEscaped() + "</h4>" +
                                GListText(tab.Content())) +
                  "\"";
        if (i < aTabs.Count() - 1)
            result += ",";
        result += GCR;
    }
    return result + aArrayIndent + "].join(\"<hr/>\");" + GCR;
}
