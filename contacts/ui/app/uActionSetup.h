#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QIcon;
class QObject;

// One row of a window's action table.
struct TActionSetup
{
    QAction* Action;
    const char* Name;
    // The action's "Category" property; nullptr sets none.
    const char* Category;
    const char* Caption;
    int Picture;
    // The screen tip's name, for aToolTip of SetUpActions; nullptr for none.
    const char* Tip = nullptr;
};

// Gives each action of aActions its object name, caption, category and the
// icon aIcon makes of its picture number; aParent, when given, becomes the
// actions' parent. aToolTip, when given, makes the tool tip of a row's screen
// tip name; an empty text leaves the action without one.
void SetUpActions(std::initializer_list<TActionSetup> aActions,
                  const std::function<QIcon(int aPicture)>& aIcon, QObject* aParent = nullptr,
                  const std::function<QString(const char* aTip)>& aToolTip = {});
