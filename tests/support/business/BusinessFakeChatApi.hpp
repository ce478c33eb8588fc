#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include "service/TolvarServiceConfig.hpp"
#include "support/business/BusinessFakeConversationVisibility.hpp"
#include "support/business/BusinessFakePushRooms.hpp"
#include "support/business/BusinessFakeReactions.hpp"

class BusinessFakeServer;

// The chat API below "/api/" on the messaging host. "upload" hands out a signed PUT link and a download
// link on the object store for the described file; every other path echoes the method, the
// Authorization header and the body as JSON. Statuses are given on demand.
class BusinessFakeChatApi {
public:
    static constexpr auto kPrefix = "/api/";
    static constexpr auto kUploadPath = "/api/upload";

    explicit BusinessFakeChatApi(const TolvarServiceConfig &config);

    void install(BusinessFakeServer &server);
    [[nodiscard]] QString host() const { return m_host; }
    // The echoing paths answer with these statuses in turn, then 200.
    void answerWith(const QList<int> &statuses) { m_statuses = statuses; }
    // "upload" answers with this status (links only with a 2xx one).
    void setUploadStatus(int status) { m_uploadStatus = status; }
    void reset();
    // The number of upload addresses handed out, which names the next object; kept with the store's objects so that
    // a restored store is never written over.
    [[nodiscard]] int uploads() const { return m_uploads; }
    void setUploads(int uploads) { m_uploads = uploads; }
    // "conversation-visibility/team" and ".../sms".
    [[nodiscard]] BusinessFakeConversationVisibility &visibility() { return m_visibility; }
    // "visibility/team" and ".../sms": the messages the demo user has hidden.
    [[nodiscard]] BusinessFakeConversationVisibility &messageVisibility() { return m_messageVisibility; }
    // "reactions/team/<id>" and ".../sms/<id>".
    [[nodiscard]] BusinessFakeReactions &reactions() { return m_reactions; }
    // "push/rooms/<id>": the mute state of team rooms.
    [[nodiscard]] BusinessFakePushRooms &pushRooms() { return m_pushRooms; }
    // A CRM answer to "mobile/chat/bootstrap" whose token was issued for that chat user.
    [[nodiscard]] static QByteArray bootstrapFor(const QJsonValue &userId);

private:
    QString m_host;
    QString m_storageHost;
    QList<int> m_statuses;
    int m_uploadStatus = 200;
    int m_uploads = 0;
    BusinessFakeConversationVisibility m_visibility{m_host};
    BusinessFakeConversationVisibility m_messageVisibility{m_host,
                                                           BusinessFakeConversationVisibility::Subject::Messages};
    BusinessFakeReactions m_reactions{m_host};
    BusinessFakePushRooms m_pushRooms{m_host};
};
