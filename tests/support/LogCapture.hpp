#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Records the log while it lives, from any thread. Each message is recorded when `accept` takes it
// (every message without one); `Forward` says which messages still reach the handler installed before.
// One capture at a time: they do not nest.
class LogCapture {
public:
    enum class Forward { All, None, Unrecorded };
    using Accept = std::function<bool(QtMsgType, const QString &)>;

    explicit LogCapture(Forward forward = Forward::All, Accept accept = {});
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] QStringList lines() const;
    // Every recorded line, joined by newlines.
    [[nodiscard]] QString all() const;
    // Recorded lines that contain `part`.
    [[nodiscard]] int count(const QString &part) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    const Forward m_forward;
    const Accept m_accept;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
