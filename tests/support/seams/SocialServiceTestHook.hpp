#pragma once

#include <QJsonArray>
#include <QJsonObject>

class QNetworkAccessManager;
class TolvarSocialService;

// What tests and benchmarks set on a social service that no operation of its own would set quickly:
// shorter timer intervals, an open thread with its messages, and its network manager.
class SocialServiceTestHook {
public:
    static void setIntervals(TolvarSocialService &service, int refreshMs, int accountsMs, int unreadMs);
    // The thread list, the open thread and its loaded messages, as the thread loading would leave them.
    static void load(TolvarSocialService &service, const QJsonArray &threads, const QJsonObject &openThread,
                     const QJsonArray &messages);
    // No open thread, as leaving it would leave the service: its messages, drafts and replies in flight dropped.
    static void closeThread(TolvarSocialService &service);
    // Only the open thread, as opening it would leave it.
    static void openThread(TolvarSocialService &service, const QJsonObject &thread);
    // The text a send of the open thread's draft would post.
    static QString composedText(const TolvarSocialService &service);
    // The manager of the service's uploads and downloads.
    static QNetworkAccessManager *network(TolvarSocialService &service);
    // The flags an action or a send of the open thread sets while it runs.
    static void setBusy(TolvarSocialService &service, bool actionBusy, bool sending);
};
