/*
 * Fills a list model with the system's time zones without holding up the caller. Construction
 * queues a pool task that builds, filters and sorts the zone models, and a queued call then hands
 * the finished rows to the list on the application object's thread. Until that call runs, the task
 * has added no rows. Sorting and display text both take their hours from wholeHours() on the
 * standard offset, so row order agrees with the offset shown.
 */
#include "core/timezone/TimeZoneList.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

#include "core/timezone/TimeZoneModel.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"

namespace {

struct Zone {
    QSharedPointer<TimeZoneModel> model;
    int hours = 0;
    QString country;
};

} // namespace

QSharedPointer<TimeZoneList> TimeZoneList::create() {
    return createShared<TimeZoneList>();
}

TimeZoneList::TimeZoneList(QObject *parent)
    : ListProxy(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    start();
}

TimeZoneList::~TimeZoneList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

void TimeZoneList::start() {
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool)
        return;
    // The task only keeps a guarded reference: a list gone before the hand-over is not touched.
    QPointer<TimeZoneList> guard(this);
    QObject *target = QCoreApplication::instance();
    // Read before the task starts, because the task may outlive the list and must not call its
    // methods.
    const QString prefix = logFormat();
    pool->start([guard, target, prefix] {
        QElapsedTimer timer;
        timer.start();
        QThread *uiThread = target ? target->thread() : nullptr;
        std::vector<Zone> zones;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            auto model = QSharedPointer<TimeZoneModel>(new TimeZoneModel(QTimeZone(id)), &deleteSharedLater);
            const QString country = model->getCountryName();
            if (country.toUpper() == QLatin1String("DEFAULT"))
                continue;
            // A QObject can only be pushed away from its current thread, so the move has to happen
            // here, on the pool thread that created the model.
            if (uiThread)
                model->moveToThread(uiThread);
            zones.push_back({model, wholeHours(model->getStandardTimeOffset()), country});
        }
        std::sort(zones.begin(), zones.end(), [](const Zone &a, const Zone &b) {
            // West to east, then by country: -5 comes before +1, and two zones at +1 compare by
            // name.
            return a.hours != b.hours ? a.hours < b.hours : a.country < b.country;
        });
        QList<QSharedPointer<TimeZoneModel>> rows;
        rows.reserve(qsizetype(zones.size()));
        for (const auto &zone : zones)
            rows << zone.model;
        qDebug().noquote() << prefix.arg(QStringLiteral("Sorting %1 TZ : %2ms").arg(rows.size()).arg(timer.elapsed()));
        // With no application object there is no thread to hand over to, so the sorted rows are
        // dropped.
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target,
            [guard, rows] {
                if (guard)
                    guard->resetData(rows);
            },
            Qt::QueuedConnection);
    });
}

QVariant TimeZoneList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() || index.column() < 0)
        return QVariant();
    const auto zone = getAt<TimeZoneModel>(index.row());
    if (!zone)
        return QVariant();
    if (role == TimeZoneModelRole)
        return QVariant::fromValue(zone.get());
    // Qt's typed roles (size, font, colours, alignment, check state) hold no text.
    if ((role >= Qt::FontRole && role <= Qt::CheckStateRole) || role == Qt::SizeHintRole)
        return QVariant();
    // Other roles, including 0 (Qt::DisplayRole), get the text.
    return displayText(*zone);
}

QHash<int, QByteArray> TimeZoneList::roleNames() const {
    return {{0, "$modelData"}, {TimeZoneModelRole, "$timeZoneModel"}};
}

QString TimeZoneList::displayText(const TimeZoneModel &zone) {
    const int hours = wholeHours(zone.getStandardTimeOffset());
    const QString comment = zone.getTimeZone().comment();
    // The sign is split from the absolute value so that the padding falls between them: -5 gives
    // "-", "0", "5", hence (GMT-05:00), while 11 gives (GMT+11:00).
    return QStringLiteral("(GMT%1%2%3:00) %4 %5")
        .arg(hours < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(std::abs(hours) < 10 ? QStringLiteral("0") : QString())
        .arg(std::abs(hours))
        .arg(zone.getCountryName())
        .arg(comment.isEmpty() ? QString() : QStringLiteral(" - ") + comment);
}
