/*
 * Fills a window's actions from a table, one row at a time, leaving optional parts untouched where
 * a row or the caller gives none.
 */
#include "uActionSetup.h"

#include <QAction>
#include <QIcon>

void SetUpActions(std::initializer_list<TActionSetup> aActions,
                  const std::function<QIcon(int aPicture)>& aIcon, QObject* aParent,
                  const std::function<QString(const char* aTip)>& aToolTip)
{
    for (const TActionSetup& setup : aActions)
    {
        QAction& action = *setup.Action;
        if (aParent)
            action.setParent(aParent);
        action.setObjectName(QString::fromLatin1(setup.Name));
        action.setText(QString::fromLatin1(setup.Caption));
        if (setup.Category)
            action.setProperty("Category", QString::fromLatin1(setup.Category));
        action.setIcon(aIcon(setup.Picture));
        // When no tip is set here, Qt falls back to a tip made from the action's text, the
        // caption.
        if (aToolTip && setup.Tip)
            if (const QString tip = aToolTip(setup.Tip); !tip.isEmpty())
                action.setToolTip(tip);
    }
}
