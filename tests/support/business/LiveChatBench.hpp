#pragma once

#include <tuple>

#include <QString>
#include <QVariantMap>
#include <memory>

#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/list/LiveChatInbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "support/business/ServiceBench.hpp"

class TolvarLiveChatService;
class TolvarService;

// The live-chat service of a business service signed in against the local fake, with two conversations
// of the first site the tests own: `kOpen` (unread) and `kOther`.
class LiveChatBench {
public:
    // Inline, so that they are initialised before the constants of the tests that include this.
    static inline const QString kOpen = QStringLiteral("5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f6");
    static inline const QString kOther = QStringLiteral("5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f7");
    static inline const QString kSiteA = QStringLiteral("9a12b1dc-0500-5f73-a796-4dd579c58e7f");

    LiveChatBench();
    ~LiveChatBench();

    [[nodiscard]] bool isReady() const { return m_bench.isReady(); }
    [[nodiscard]] ServiceBench &bench() { return m_bench; }
    [[nodiscard]] BusinessFakeLiveChat &portal() { return m_bench.fake().liveChat(); }
    [[nodiscard]] TolvarService &service() { return *m_service; }
    [[nodiscard]] TolvarLiveChatService *liveChat() const;
    [[nodiscard]] QVariantMap state() const;

    // A fresh fake and a new service (the data folder stays): the conversations, a lock screen that never
    // shows, an inactive application.
    void reset();
    // A new service over the same data folder, as after a restart.
    void restart();
    // Signs out, waits for the last answers and removes the service's files.
    void tearDown();
    // Signed in, both conversations listed, the poll timer stopped so tests drive refreshes.
    [[nodiscard]] bool signIn();
    [[nodiscard]] bool open(const QString &id);
    // The page visible and the application active.
    [[nodiscard]] bool onScreen();
    // A part's own channel to the fake portal, through the signed-in service's transport: link starts its
    // handshake, connect waits for it too (false when it did not finish).
    void link(LiveChatChannel &channel);
    [[nodiscard]] bool connect(LiveChatChannel &channel);
    // No reply of the business service is under way.
    [[nodiscard]] bool settled() const;

    // Links of parts whose reports a test does not look at.
    [[nodiscard]] static LiveChatChannel::Links channelLinks();
    [[nodiscard]] static LiveChatInbox::Links inboxLinks(LiveChatChannel &channel);
    [[nodiscard]] static LiveChatThread::Links threadLinks(LiveChatChannel &channel);

    [[nodiscard]] static QJsonObject conversation(const QString &id, const QJsonObject &members = {});
    [[nodiscard]] static QJsonObject message(const QJsonValue &id, const QJsonObject &members = {});

    // Attachments of received messages: a PNG of that size, a small PDF, the portal's link to a file of it, and a
    // message of the open conversation with one attachment per (link, type, name).
    using Attachment = std::tuple<QString, QString, QString>;
    [[nodiscard]] static QByteArray png(int width = 8, int height = 8);
    [[nodiscard]] static QByteArray pdf();
    [[nodiscard]] static QString fileLink(const QString &name);
    [[nodiscard]] static QJsonObject withAttachments(int id, const QList<Attachment> &files);

private:
    ServiceBench m_bench;
    std::unique_ptr<TolvarService> m_service;
};
