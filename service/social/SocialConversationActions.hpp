#pragma once

#include <QPointer>
#include <QString>

#include "service/TolvarServiceFunctions.hpp"

class TolvarSocialService;
class ZarnithConversationBatch;

// The social inbox's part of a conversation batch: deleting a conversation for the user through its
// saved command, and marking it read up to the read position the server reports.
class SocialConversationActions {
public:
    using Completion = std::function<void(bool ok, const QString &error)>;

    // The runner of the service's batch; it acts only while the service exists.
    [[nodiscard]] static ConversationActionRunner runner(TolvarSocialService *service, ZarnithConversationBatch *batch);

private:
    static void remove(TolvarSocialService *service, const QString &id, const Completion &done);
    static void read(TolvarSocialService *service, ZarnithConversationBatch *batch, const QString &id,
                     const Completion &done);
    static void markRead(TolvarSocialService *service, const QString &id, const QJsonValue &readThrough,
                         const Completion &done);
};
