#pragma once

#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"

class TimeZoneModel;

// Every time zone that belongs to a territory, ordered by whole-hour standard offset, then by country name.
// A task of the global thread pool builds the rows; the list is empty until it hands them over.
class TimeZoneList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(TimeZoneList)
public:
    // Role 1: the row's TimeZoneModel; every other role: the display text.
    enum Roles { TimeZoneModelRole = 1 };

    // Without parent, on the application's thread, its building task started.
    [[nodiscard]] static QSharedPointer<TimeZoneList> create();
    explicit TimeZoneList(QObject *parent = nullptr);
    ~TimeZoneList() override;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // "(GMT-03:00) Canada - Newfoundland": the standard offset in whole hours, the country and the comment.
    [[nodiscard]] static QString displayText(const TimeZoneModel &zone);
    // Whole hours of a standard offset, truncated toward zero.
    [[nodiscard]] static int wholeHours(int offsetSeconds) { return offsetSeconds / 3600; }

private:
    void start();
};
