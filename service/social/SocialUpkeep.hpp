#pragma once

#include <QObject>
#include <QTimer>

class SocialChannel;
class SocialInbox;
class SocialPageState;
class SocialSender;
class SocialThread;
class SocialUnread;

// Keeps what the social page shows current: the list and the open thread refreshed while the page is shown
// and the application active, the accounts now and then, and what a failed request says and invalidates.
class SocialUpkeep : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 15000;
    static constexpr int kAccountsIntervalMs = 300000;

    struct Parts {
        SocialChannel &channel;
        SocialPageState &page;
        SocialUnread &unread;
        SocialInbox &inbox;
        SocialThread &thread;
        SocialSender &sender;
    };

    explicit SocialUpkeep(const Parts &parts, QObject *parent = nullptr);

    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return m_visible; }
    // The list, and the open thread with its sends, loaded again; the error cleared.
    void refresh();
    // The error text of the status, and what the status invalidates forgotten.
    void reportFailure(int status);
    // A new scope: the timers stop. started() after the parts were reset starts what the scope needs.
    void stop();
    void started();
    [[nodiscard]] QTimer &refreshTimer() { return m_refreshTimer; }
    [[nodiscard]] QTimer &accountsTimer() { return m_accountsTimer; }

signals:
    void upkeepChanged();

private:
    void reload();
    void refreshTick();
    void accountsTick();
    [[nodiscard]] static bool isApplicationActive();

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialUnread &m_unread;
    SocialInbox &m_inbox;
    SocialThread &m_thread;
    SocialSender &m_sender;
    QTimer m_refreshTimer;
    QTimer m_accountsTimer;
    bool m_visible = false;
};
