// The developer's conversation of the live-chat fake.
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "support/TestBuildPaths.hpp"
#include "support/business/BusinessFakeLiveChat.hpp"

namespace {
// Returns the bytes of a fixture under the test data's media directory. A file that cannot be
// opened gives an empty array instead of an error, so the seeding carries on without the picture's
// bytes.
QByteArray mediaFile(const QString &name) {
    QFile file(QStringLiteral(TOLVAR_TEST_DATA_DIR "/business/social/media/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal body with a header, a catalogue and a trailer but no pages, built in memory so that
// the attachment needs no fixture file.
QByteArray pdf() {
    return QByteArrayLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}
} // namespace

// Works on the first entry of m_conversations, so a conversation must exist before the call. The
// messages are numbered back from that conversation's last message id, and its id is returned.
QString BusinessFakeLiveChat::seedForDevelopment() {
    const QJsonObject first = m_conversations.first().toObject();
    const QString id = first.value(QLatin1String("id")).toString();
    const qint64 lastId = first.value(QLatin1String("last_message_id")).toInteger();
    const QJsonObject context{
        {"mode", "live_chat"},
        {"ipAddress", "203.0.113.42"},
        {"entryPage", "https://harbour-outfitters.example/jackets/storm"},
        {"website", "https://harbour-outfitters.example/"},
        {"timezone", "Europe/Berlin"},
        {"language", "de-DE"},
        {"country", QJsonObject{{"code", "DE"}, {"name", "Germany"}, {"city", "Hamburg"}, {"flag", "🇩🇪"}}},
        {"device", QJsonObject{{"browser", "Firefox"}, {"os", "Windows"}}}};
    // Read once, so that the ages of all the messages count from the same moment.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An offset of 0 gives the message the conversation's own last_message_id; with a last id of
    // 105, offset 5 gives 100. Ages are in minutes and become seconds: 26 * 60 minutes is 93600
    // seconds, or 26 hours ago.
    const auto message = [&](qint64 offset, qint64 minutesAgo, const QJsonObject &members) {
        QJsonObject made{{"id", lastId - offset},
                         {"conversation_id", id},
                         {"created_at", now - minutesAgo * 60},
                         {"content_attributes", QJsonObject{{"visitorContext", context}}}};
        // Inserted after the defaults, so a member passed in replaces a default with the same key.
        for (auto member = members.begin(); member != members.end(); ++member)
            made.insert(member.key(), member.value());
        return made;
    };
    const QString files = QStringLiteral("/sms_chat_api/livechat/file/");
    // Listed oldest first, with ids rising as the ages fall. Offset 1 is not used, which leaves a
    // gap in the ids before the newest message.
    setMessages(id, {message(5, 26 * 60,
                             {{"direction", "incoming"},
                              {"sender", QJsonObject{{"name", "Ada Lind"}}},
                              {"content", "Hello! Is the Storm jacket waterproof enough for sailing?"}}),
                     message(4, 25 * 60,
                             {{"direction", "outgoing"},
                              {"private", true},
                              {"sender", QJsonObject{{"name", "Demo Agent"}}},
                              {"content", "Regular customer; offered the sailing discount last spring."}}),
                     message(3, 25 * 60 - 5,
                             {{"direction", "outgoing"},
                              {"sender", QJsonObject{{"name", "Demo Agent"}}},
                              {"content", "It is, with taped seams. Here is the size chart."},
                              {"status", "read"}}),
                     message(2, 40,
                             {{"direction", "incoming"},
                              {"sender", QJsonObject{{"name", "Ada Lind"}}},
                              {"content", "Thanks! This is the one I mean, and my order confirmation:"},
                              {"attachments", QJsonArray{QJsonObject{{"data_url", files + "storm-jacket.png"},
                                                                     {"mime", "image/png"},
                                                                     {"name", "storm-jacket.png"}},
                                                         QJsonObject{{"data_url", files + "order-1042.pdf"},
                                                                     {"mime", "application/pdf"},
                                                                     {"name", "order-1042.pdf"}}}}}),
                     message(0, 5,
                             {{"direction", "incoming"},
                              {"sender", QJsonObject{{"name", "Ada Lind"}}},
                              {"content", "Could it arrive before Saturday?"}})});
    // The names given to setFile() here must equal the last part of each data_url above, since
    // that is what ties an attachment to its bytes.
    setFile(QStringLiteral("storm-jacket.png"), mediaFile(QStringLiteral("picture.png")));
    setFile(QStringLiteral("order-1042.pdf"), pdf());
    return id;
}
