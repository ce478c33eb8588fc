#pragma once

#include <QPixmap>
#include <QTimer>

#include "app/event/AbstractEventCountNotifier.hpp"

// Shows the unseen-event count as a badge on the tray icon, blinking when configured.
class EventCountNotifier : public AbstractEventCountNotifier {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EventCountNotifier)
public:
    explicit EventCountNotifier(QObject *parent = nullptr);

    void notifyEventCount(int count) override;
    void update();

    // The text drawn on the badge: the count, capped at 99.
    [[nodiscard]] static QString badgeText(int count);
    [[nodiscard]] const QPixmap &getBadgeIcon() const { return m_badgeIcon; }
    [[nodiscard]] bool isBlinking() const { return m_blinkTimer.isActive(); }
    // The count last given to notifyEventCount, with or without a tray to show it.
    [[nodiscard]] int getNotifiedCount() const { return m_notifiedCount; }

private:
    [[nodiscard]] static bool blinkEnabled();

    // Handed to the tray as images, which it scales itself: an icon made of a pixmap would keep each size of each
    // count's badge in the pixmap cache.
    QPixmap m_icon;
    QPixmap m_badgeIcon;
    QTimer m_blinkTimer;
    bool m_showBadge = false;
    int m_notifiedCount = 0;
};
