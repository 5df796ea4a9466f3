/*
 * Builds a person's display name in two stages: real name parts are joined first, then single
 * substitutes are tried in fixed order.
 */
#include "uContactName.h"

#include "uZubUtil.h"

QString ContactDisplayName(const QString& aName, const QString& aMiddleName,
                           const QString& aLastName, const QString& aNickName,
                           const QString& aTitle, const QString& aInitials, const QString& aSpouse,
                           const QString& aJobTitle, const QString& aProfession)
{
    QString result;
    // The title counts only beside a first name: "Dr" with just the last name "Berg" gives "Berg".
    if (!aName.isEmpty())
        result = (aTitle.isEmpty() ? QString() : aTitle + ' ') + aName;
    if (!aMiddleName.isEmpty())
        result = AppendSpaceIfNotEmpty(result) + aMiddleName;
    if (!aLastName.isEmpty())
        result = AppendSpaceIfNotEmpty(result) + aLastName;
    // One name part is enough to end here, so the substitutes below never mix with real names.
    if (!result.isEmpty())
        return result;
    if (!aNickName.isEmpty())
        return aNickName;
    if (!aInitials.isEmpty())
        return aInitials;
    if (!aSpouse.isEmpty())
        return aSpouse + QStringLiteral("' spouse");
    if (!aJobTitle.isEmpty())
        return QStringLiteral("Unknown ") + aJobTitle;
    if (!aProfession.isEmpty())
        return QStringLiteral("Unknown ") + aProfession;
    return QStringLiteral("Unknown");
}
