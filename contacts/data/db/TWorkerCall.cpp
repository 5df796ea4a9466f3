#include "TWorkerCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <exception>
#include <thread>

namespace
{
// The calling thread's object that the worker hands its calls to; none on
// any other thread.
thread_local QObject* tCaller = nullptr;

// Only the application's thread is sure to turn an event loop.
bool OnApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}
} // namespace

bool TWorkerCall::InWorker()
{
    return tCaller != nullptr;
}

void TWorkerCall::TurnLoopUntil(const std::function<bool()>& aDone)
{
    if (!OnApplicationThread())
        return;
    QTimer look;
    look.start(10);
    while (!aDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TWorkerCall::GiveWay()
{
    if (OnApplicationThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWorkerCall::Run(const std::function<void()>& aWork)
{
    if (InWorker() || !OnApplicationThread())
    {
        aWork();
        return;
    }
    QObject caller;
    bool ended = false;
    std::exception_ptr failure;
    std::thread worker(
        [&]
        {
            tCaller = &caller;
            try
            {
                aWork();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            tCaller = nullptr;
            QMetaObject::invokeMethod(&caller, [&] { ended = true; }, Qt::QueuedConnection);
        });
    // Not an event loop of its own: one that the program's end quits would
    // leave the work running.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void TWorkerCall::OnCaller(const std::function<void()>& aCall)
{
    if (!InWorker())
    {
        aCall();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        tCaller,
        [&]
        {
            try
            {
                aCall();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
