#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

#include "support/business/HeldAnswers.hpp"

class BusinessFakeServer;

// The chat API's "push/rooms/<id>" on the messaging host: the demo user's mute state of each team room,
// in memory. GET answers {"room_id", "muted"}; PUT {"muted": boolean} changes it and answers the same. The
// room id is answered as a number when it is one. Tests change or hold the next answers and read what was asked.
class BusinessFakePushRooms {
public:
    static constexpr auto kPrefix = "/api/push/rooms/";
    // Changes one answer before it is sent: its status and object.
    using Alteration = std::function<void(int &status, QJsonObject &answer)>;

    struct Received {
        QByteArray method;
        // The request target as sent, percent-encoded.
        QByteArray target;
        QString room;
        QJsonObject body;
    };

    explicit BusinessFakePushRooms(const QString &host);

    void install(BusinessFakeServer &server);
    void reset();

    void setMuted(const QString &room, bool muted) { m_muted.insert(room, muted); }
    [[nodiscard]] bool isMuted(const QString &room) const { return m_muted.value(room, false); }
    // The next answer is changed by this, after the request has taken effect.
    void alterNext(Alteration alteration) { m_alterations.append(std::move(alteration)); }
    // The next request takes effect but is answered only at releaseHeld().
    void holdNext() { ++m_holds; }
    // Sends the held answers, oldest first; the number sent.
    int releaseHeld() { return m_held.release(); }
    [[nodiscard]] int heldCount() const { return m_held.count(); }
    [[nodiscard]] QList<Received> received(const QByteArray &method = {}) const;

private:
    QString m_host;
    QHash<QString, bool> m_muted;
    QList<Alteration> m_alterations;
    int m_holds = 0;
    HeldAnswers m_held;
    QList<Received> m_received;
};
