#include "TQorApplication.h"

#include "TCrashReport.h"
#include "TfrmShowError.h"
#include "uQorOptionsUtil.h"

#include <QThreadPool>
#include <QTimer>
#include <cxxabi.h>
#include <malloc.h>
#include <memory>
#include <typeinfo>

namespace
{
// Process-wide, as there is one application: modules ask for the end before
// the loop runs, when the application object may be a plain one (tests).
bool GTerminated = false;

QString ClassName(const std::type_info& aType)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : aType.name());
}
} // namespace

TQorApplication::TQorApplication(int& argc, char** argv) : QApplication(argc, argv)
{
#ifdef M_MXFAST
    // The C library's fast bins put off merging freed small blocks, then
    // merge them all at once when a large block is next asked for or freed:
    // after start-up or a search has freed many texts, a pause of several
    // milliseconds in the middle of a key stroke. Merged as they go, the
    // cost is spread where it was caused.
    mallopt(M_MXFAST, 0);
#endif
    // The painter splits large fills over Qt's shared threads, which end
    // after half a minute idle: the next paint would start them again, up to
    // a millisecond each, in the middle of a key stroke.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

TQorApplication* QorApp()
{
    return dynamic_cast<TQorApplication*>(QCoreApplication::instance());
}

bool TQorApplication::notify(QObject* aReceiver, QEvent* aEvent)
{
    try
    {
        return QApplication::notify(aReceiver, aEvent);
    }
    catch (...)
    {
        const QString where = aReceiver
                                  ? QString::fromLatin1(aReceiver->metaObject()->className()) +
                                        " " + aReceiver->objectName()
                                  : QString();
        HandleException(where, std::current_exception());
        return false;
    }
}

void TQorApplication::Terminate()
{
    GTerminated = true;
    // exit, not quit: quit asks the windows first, and the main window only
    // hides when asked to close, which would cancel the end.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

bool TQorApplication::Terminated()
{
    return GTerminated;
}

int TQorApplication::Run()
{
    return GTerminated ? 0 : exec();
}

QString TQorApplication::ReportsDir()
{
    return GetDataDir() + "Reports/";
}

QString TQorApplication::HandleException(const QString& aWhere, std::exception_ptr aError)
{
    QString className = QStringLiteral("unknown");
    QString message = QStringLiteral("An unknown error occurred.");
    try
    {
        if (aError)
            std::rethrow_exception(aError);
    }
    catch (const std::exception& error)
    {
        className = ClassName(typeid(error));
        message = QString::fromUtf8(error.what());
    }
    catch (...)
    {
    }
    const QString file = TCrashReport(aWhere, className, message).Save(ReportsDir());
    QString text = message;
    if (!file.isEmpty())
        text += "\r\n\r\nA report was saved as " + file;
    // The dialog runs its own loop; an error inside it must not recurse here.
    try
    {
        ShowErrorDialog(QStringLiteral("Error"), QStringLiteral("Unexpected Error"), text);
    }
    catch (...)
    {
    }
    return file;
}
