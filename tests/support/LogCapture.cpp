/*
 * Collects Qt's log messages by taking the place of the process's message handler. Qt calls the
 * static handler, which finds the capture through one global pointer, stores the text if the
 * filter takes it and may pass it on to the displaced handler.
 */
#include "LogCapture.hpp"

#include <atomic>

namespace {
std::atomic<LogCapture *> s_active = nullptr;
} // namespace

LogCapture::LogCapture(Forward forward, Accept accept) : m_forward(forward), m_accept(std::move(accept)) {
    Q_ASSERT(!s_active);
    // Set before the handler is installed, because handle() drops a message that finds no capture
    // and does not forward it.
    s_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    LogCapture *capture = s_active;
    if (!capture)
        return;
    // The filter runs before the mutex is taken, so it can call lines() without a deadlock.
    const bool recorded = !capture->m_accept || capture->m_accept(type, message);
    if (recorded) {
        QMutexLocker locker(&capture->m_mutex);
        capture->m_lines.append(message);
    }
    const bool forward = capture->m_forward == Forward::All || (capture->m_forward == Forward::Unrecorded && !recorded);
    if (forward && capture->m_previous)
        capture->m_previous(type, context, message);
}

QStringList LogCapture::lines() const {
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

QString LogCapture::all() const {
    return lines().join(QLatin1Char('\n'));
}

int LogCapture::count(const QString &part) const {
    QMutexLocker locker(&m_mutex);
    int found = 0;
    for (const QString &line : m_lines)
        found += line.contains(part) ? 1 : 0;
    return found;
}

void LogCapture::clear() {
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}
