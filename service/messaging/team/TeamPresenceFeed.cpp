#include "service/messaging/team/TeamPresenceFeed.hpp"
#include "framework/time/WallClock.hpp"

#include <QDateTime>

TeamPresenceFeed::TeamPresenceFeed(Access access, int snapshotMs, int typingMs, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {
    m_snapshotTimer.setInterval(snapshotMs);
    connect(&m_snapshotTimer, &QTimer::timeout, this, &TeamPresenceFeed::refresh);
    m_typingTimer.setInterval(typingMs);
    connect(&m_typingTimer, &QTimer::timeout, this, &TeamPresenceFeed::expireTyping);
}

void TeamPresenceFeed::setTypingTimes(int noticeMs, int lastsMs) {
    m_typingNoticeMs = noticeMs;
    m_store.setTypingLasts(lastsMs);
}

void TeamPresenceFeed::connected() {
    m_store.clearRecords();
    m_snapshotTimer.start();
}

void TeamPresenceFeed::disconnected() {
    m_store.dropSnapshot();
    m_snapshotTimer.stop();
}

void TeamPresenceFeed::refresh() {
    if (!m_access.connected() || m_store.isLoading())
        return;
    const quint32 generation = m_store.beginSnapshot();
    m_access.rpc(QStringLiteral("getPresence"), {}, [this, generation](bool ok, const QJsonValue &result) {
        const QJsonArray snapshot = result.toArray();
        if (m_store.finishSnapshot(generation, ok && result.isArray() ? &snapshot : nullptr))
            emit changed();
    });
}

void TeamPresenceFeed::apply(const QJsonArray &records) {
    m_store.applyUpdate(records, WallClock::msecsSinceEpoch());
    if (m_store.anyoneTyping() && !m_typingTimer.isActive())
        m_typingTimer.start();
    emit changed();
}

void TeamPresenceFeed::notifyTyping(const QString &room) {
    if (!m_access.connected() || room.isEmpty())
        return;
    // Monotonic and strictly past the interval, so a wall-clock step never sends early.
    if (m_lastTypingNotice.isValid() && !m_lastTypingNotice.hasExpired(m_typingNoticeMs))
        return;
    m_lastTypingNotice.start();
    m_access.rpc(QStringLiteral("notifyTyping"), QJsonArray{room}, {});
}

void TeamPresenceFeed::expireTyping() {
    if (!m_store.anyoneTyping()) {
        m_typingTimer.stop();
        return;
    }
    m_store.expireTyping(WallClock::msecsSinceEpoch());
    if (!m_store.anyoneTyping())
        m_typingTimer.stop();
    // Read again once a second while anyone types.
    emit changed();
}

void TeamPresenceFeed::reset() {
    m_store.reset();
    m_typingTimer.stop();
    m_snapshotTimer.stop();
}

QString TeamPresenceFeed::typingText(const QString &room, const QString &self,
                                     const std::function<QString(const QString &user)> &nameOf) const {
    if (!m_access.connected())
        return {};
    return TeamPresence::typingText(m_store.typists(room, self, WallClock::msecsSinceEpoch()), nameOf);
}
