#pragma once

#include <QObject>
#include <QVariantList>

class SocialChannel;
class SocialInbox;
class SocialPageState;
class SocialThread;
class SocialUnread;

// What changes how the open thread stands for this user: read marks, hidden messages ("Delete for me"),
// hiding the whole conversation, muting and a fetch from the social network. Each follows the server only
// once its answer confirms the request in every point.
class SocialThreadActions : public QObject {
    Q_OBJECT
public:
    static constexpr int kHideLimit = 200;

    struct Parts {
        SocialChannel &channel;
        SocialPageState &page;
        SocialThread &thread;
        SocialInbox &inbox;
        SocialUnread &unread;
    };

    explicit SocialThreadActions(const Parts &parts, QObject *parent = nullptr);

    // Marks the thread read once its newest message and the one its read mark names are on the shown page.
    void markVisibleRead(const QVariantList &visibleIds, bool visible);
    void hideMessages(const QVariantList &ids);
    // Retried with the saved request id until confirmed.
    void deleteConversation();
    void requestNotificationSetting();
    void setMuted(bool muted);
    void refreshProvider();

signals:
    void actionChanged();
    void failed(int status);

private:
    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialThread &m_thread;
    SocialInbox &m_inbox;
    SocialUnread &m_unread;
};
