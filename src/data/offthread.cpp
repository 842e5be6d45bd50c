/*
 * Runs work on a new QThread while a nested event loop keeps the caller handling events. With open
 * books, the worker opens its own Db from the config read beforehand and installs it through
 * MainDbScope, and any exception it throws is rethrown here.
 */
#include "data/offthread.h"

#include "data/db.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace zova {

void RunOffThread(const std::function<void()>& work)
{
    const bool withBooks = Db::main().isOpen();
    const DbConfig books = Db::main().config();
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            if (!withBooks) {
                work();
                return;
            }
            Db db;
            db.open(books);
            MainDbScope scope(db);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // Joins the thread, which the unique_ptr must not destroy while it is still running.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zova
