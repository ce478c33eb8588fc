/*
 * Shows the event count as a badge on the tray icon and blinks it. notifyEventCount() paints the
 * badge into a second pixmap and restarts the timer; each update() then shows one of the two
 * pixmaps and flips m_showBadge for the next. Both run on the main thread.
 */
#include "app/event/EventCountNotifier.hpp"

#include <QPainter>
#include <QSvgRenderer>

#include "app/App.hpp"
#include "desktop/StatusNotifierItem.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"

namespace {
constexpr int kIconSize = 256;
} // namespace

EventCountNotifier::EventCountNotifier(QObject *parent)
    : AbstractEventCountNotifier(parent) {
    QSvgRenderer renderer(QStringLiteral(":/data/image/zarnith-app-icon.svg"));
    if (!renderer.isValid())
        qFatal("Invalid SVG Image.");
    m_icon = QPixmap(kIconSize, kIconSize);
    m_icon.fill(Qt::transparent);
    QPainter painter(&m_icon);
    renderer.render(&painter);
    painter.end();
    m_blinkTimer.setInterval(1000);
    connect(&m_blinkTimer, &QTimer::timeout, this, &EventCountNotifier::update);
}

QString EventCountNotifier::badgeText(int count) {
    return QString::number(qMin(count, 99));
}

bool EventCountNotifier::blinkEnabled() {
    auto coreModel = CoreModel::getInstance();
    // Until the core has started, blinking is on and the setting is not consulted.
    if (!coreModel || !coreModel->isStarted())
        return true;
    auto settings = SettingsModel::getInstance();
    return !settings || settings->getSystrayNotificationBlink();
}

void EventCountNotifier::notifyEventCount(int count) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    m_notifiedCount = count;
    App *app = App::getInstance();
    desktop::StatusNotifierItem *tray = app ? app->getSystemTrayIcon() : nullptr;
    if (!tray)
        return;
    // The timer must stop here, or its next tick could bring the old badge back.
    if (count == 0) {
        m_blinkTimer.stop();
        tray->setIcon(m_icon.toImage());
        return;
    }
    // Painting on a copy keeps m_icon free of the badge for the blink and for a count of 0.
    m_badgeIcon = m_icon.copy();
    QPainter painter(&m_badgeIcon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Utils::getDefaultStyleColor(QStringLiteral("main1_100")));
    painter.drawEllipse(QPointF(m_badgeIcon.width() / 2, m_badgeIcon.height() / 2), 100.0, 100.0);
    QFont font = painter.font();
    font.setPixelSize(144);
    painter.setFont(font);
    painter.setPen(Utils::getDefaultStyleColor(QStringLiteral("main1_500_main")));
    painter.drawText(m_badgeIcon.rect(), Qt::AlignCenter, badgeText(count));
    painter.end();
    m_blinkTimer.stop();
    if (blinkEnabled())
        m_blinkTimer.start();
    // Makes update() show the badge at once; the plain icon follows a second later. Without
    // blinking no tick comes, so the badge stays.
    m_showBadge = true;
    update();
}

void EventCountNotifier::update() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    App *app = App::getInstance();
    if (desktop::StatusNotifierItem *tray = app ? app->getSystemTrayIcon() : nullptr)
        tray->setIcon((m_showBadge ? m_badgeIcon : m_icon).toImage());
    m_showBadge = !m_showBadge;
}
