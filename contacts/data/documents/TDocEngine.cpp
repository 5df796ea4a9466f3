/*
 * Base of the document engines: turns finished bytes into the output file and every failure into
 * one exception type.
 */
#include "TDocEngine.h"

#include "EQorException.h"

#include <QSaveFile>

TDocEngine::TDocEngine(const QString& aExtension, const QString& aDescription)
    : FFileExtension(aExtension), FFileDescription(aDescription)
{
}

QFont TDocEngine::DefaultFont() const
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

void TDocEngine::RaiseWriteError(const QString& aCause) const
{
    // Both values go in one arg call, so a "%2" inside the file name stays literal.
    throw EQorException(QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, aCause));
}

void TDocEngine::SaveBytes(const QByteArray& aBytes) const
{
    if (FFileName.isEmpty())
        RaiseWriteError(QStringLiteral("no file name"));
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseWriteError(file.errorString());
    // A short write skips commit; the throw then destroys the uncommitted QSaveFile, leaving any
    // earlier file untouched.
    if (file.write(aBytes) != aBytes.size() || !file.commit())
        RaiseWriteError(file.errorString());
}
