#include "framework/thread/Thread.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <clocale>

#include "app/App.hpp"

Thread::Thread(QObject *parent) : QThread(parent) {}

Thread::~Thread() {
    if (QObject *context = m_context.load(std::memory_order_acquire))
        context->deleteLater();
}

QObject *Thread::getThreadContext() const { return m_context.load(std::memory_order_acquire); }

void Thread::run() {
    qInfo() << "Thread is running";
    m_context.store(new QObject(), std::memory_order_release);
    setlocale(LC_CTYPE, ".UTF8");
    while (exec() > 0) {
    }
    // The context lives on this thread; delete it before the thread's event dispatcher goes.
    delete m_context.exchange(nullptr, std::memory_order_acq_rel);
}

bool isLibraryThread() {
    App *app = App::getInstance();
    return app && app->getLibraryThread() && QThread::currentThread() == app->getLibraryThread();
}

bool checkLibraryThread(const QString &caller) {
    App *app = App::getInstance();
    if (!app || !app->getLibraryThread() || QThread::currentThread() == app->getLibraryThread())
        return true;
    qCritical().noquote() << "[Thread] Not processing in Vorlane thread from" << caller;
    return false;
}

bool checkMainThread(const QString &caller) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return true;
    qCritical().noquote() << "[Thread] Not processing in Main thread from" << caller;
    return false;
}
