#pragma once

#include "framework/time/WallClock.hpp"
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

// Text and size rules of the assistant page: the time label of a history row, a user's own message as rich text
// that shows any markup literally, and the width of the history sidebar.
class SupervisorPageRules : public QObject {
    Q_OBJECT
public:
    // Pages narrower than this get the narrow sidebar.
    static constexpr qreal kWideFrom = 900;
    static constexpr qreal kNarrowSidebar = 290;
    static constexpr qreal kWideSidebar = 340;

    explicit SupervisorPageRules(QObject *parent = nullptr);

    // The label of a history row updated at `value` (ISO 8601), seen at `now`: the time "h:mm AP" today,
    // "Yesterday", the short weekday two to six days back, otherwise "M/d" (also for a date in the future);
    // days count between local calendar dates. Empty for an empty or unparsable value.
    [[nodiscard]] static QString timeLabel(const QString &value, const QDateTime &now);
    // `text` escaped ("&", "<", ">"), line feeds as "<br>", in one paragraph that keeps white space.
    [[nodiscard]] static QString escapedBody(const QString &text);
    [[nodiscard]] static qreal sidebarFor(qreal pageWidth);

    Q_INVOKABLE [[nodiscard]] QString historyTime(const QString &value) const {
        return timeLabel(value, WallClock::now());
    }
    // A missing text (undefined or null) counts as empty.
    Q_INVOKABLE [[nodiscard]] QString plainBody(const QVariant &text) const {
        return escapedBody(text.isNull() ? QString() : text.toString());
    }
    Q_INVOKABLE [[nodiscard]] qreal sidebarWidth(qreal pageWidth) const { return sidebarFor(pageWidth); }
};
