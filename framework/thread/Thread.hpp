#pragma once

#include <QThread>
#include <atomic>

// The thread that runs the VoIP library and every library-thread model.
class Thread : public QThread {
public:
    explicit Thread(QObject *parent = nullptr);
    ~Thread() override;

    // Receiver of functions posted to the library thread; null until run() has created it.
    [[nodiscard]] QObject *getThreadContext() const;

protected:
    void run() override;

private:
    std::atomic<QObject *> m_context{nullptr};
};

// Thread checks: a report, not a guard; the caller's work proceeds on any thread.
[[nodiscard]] bool isLibraryThread();
bool checkLibraryThread(const QString &caller);
bool checkMainThread(const QString &caller);
