/*
 * Serves the mute state of rooms through a prefix handler that install() registers on the server.
 * An authorized request is logged and applied to the map, then its answer is built, altered if a
 * test asked for that, and finally held or returned. The state changes before the last two steps,
 * so an altered or held answer does not undo a mute. The handler keeps a pointer to this object,
 * which must outlive its use by the server.
 */
#include "support/business/BusinessFakePushRooms.hpp"

#include <QJsonDocument>

#include "support/business/BusinessFakeMessaging.hpp"
#include "support/business/BusinessFakeServer.hpp"

BusinessFakePushRooms::BusinessFakePushRooms(const QString &host)
    : m_host(host) {}

void BusinessFakePushRooms::reset() {
    m_muted.clear();
    m_alterations.clear();
    m_holds = 0;
    m_held.clear();
    m_received.clear();
}

QList<BusinessFakePushRooms::Received> BusinessFakePushRooms::received(const QByteArray &method) const {
    QList<Received> found;
    for (const Received &request : m_received)
        if (method.isEmpty() || request.method == method)
            found.append(request);
    return found;
}

void BusinessFakePushRooms::install(BusinessFakeServer &server) {
    server.setPrefixHandler(m_host, QLatin1String(kPrefix), [this](const BusinessFakeServer::Request &request) {
        const QByteArray bearer = request.header("Authorization");
        // Turned away before logging, so received() does not list the request and no alteration or
        // hold is used up.
        if (bearer != QByteArray("Bearer ") + BusinessFakeMessaging::kToken &&
            bearer != QByteArrayLiteral("Bearer renewed-token"))
            return BusinessFakeServer::json(401, {{"error", "unauthorized"}});
        const Received received{request.method, request.target, request.path.mid(qsizetype(qstrlen(kPrefix))),
                                QJsonDocument::fromJson(request.body).object()};
        m_received.append(received);

        int status = 200;
        if (request.method == "PUT") {
            // A PUT whose "muted" is missing or not a boolean gets 400 and leaves the room as it
            // was.
            const QJsonValue muted = received.body.value("muted");
            if (!muted.isBool())
                status = 400;
            else
                m_muted.insert(received.room, muted.toBool());
        } else if (request.method != "GET") {
            status = 405;
        }
        // Room "42" is answered as the number 42, while "team-a" stays a string.
        bool numeric = false;
        const qint64 number = received.room.toLongLong(&numeric);
        QJsonObject answer{{"room_id", numeric ? QJsonValue(number) : QJsonValue(received.room)},
                           {"muted", m_muted.value(received.room, false)}};
        if (status != 200)
            answer = {{"error", status == 400 ? "invalid_request" : "method_not_allowed"}};
        // Each request uses up one alteration, oldest first, and error answers count as well.
        if (!m_alterations.isEmpty())
            m_alterations.takeFirst()(status, answer);
        HttpResponse response = BusinessFakeServer::json(status, answer);
        // Two calls of holdNext() hold the next two answers.
        if (m_holds > 0) {
            --m_holds;
            response = m_held.hold(response);
        }
        return response;
    });
}
