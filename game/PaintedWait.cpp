#include "game/PaintedWait.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace qm::game {

void RunWhilePainting(const std::function<void()>& work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The finished signal may come before the loop runs: the queued quit
    // then waits in the loop's queue and ends it at once.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qm::game
