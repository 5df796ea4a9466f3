#pragma once

#include <QString>

// The name a person is shown under: the first name (with the title in front
// of it), the middle and the last name; without any of them the nickname, the
// initials, the spouse ("Ann' spouse"), "Unknown " with the job title or the
// profession, else "Unknown".
QString ContactDisplayName(const QString& aName, const QString& aMiddleName,
                           const QString& aLastName, const QString& aNickName,
                           const QString& aTitle, const QString& aInitials, const QString& aSpouse,
                           const QString& aJobTitle, const QString& aProfession);
