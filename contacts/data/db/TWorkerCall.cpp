#include "TWorkerCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <thread>

namespace
{
// The calling thread's object that the worker hands its calls to; none on
// any other thread.
thread_local QObject* tCaller = nullptr;
} // namespace

bool TWorkerCall::InWorker()
{
    return tCaller != nullptr;
}

void TWorkerCall::Run(const std::function<void()>& aWork)
{
    // Only the application's thread is sure to turn an event loop.
    const QCoreApplication* application = QCoreApplication::instance();
    if (InWorker() || !application || QThread::currentThread() != application->thread())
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
