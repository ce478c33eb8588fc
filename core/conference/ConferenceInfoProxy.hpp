#pragma once

#include <QSharedPointer>

#include "framework/list/ItemSortFilterProxy.hpp"
#include "framework/list/LimitProxy.hpp"

class ConferenceInfoCore;
class ConferenceInfoGui;
class ConferenceInfoList;

// The application-wide meeting list for one view: searched by subject or participant address, without past
// meetings unless the setting asks for them, ordered by UTC start with today's placeholder in its place, limited.
class ConferenceInfoProxy : public LimitProxy {
    Q_OBJECT
    Q_PROPERTY(bool haveCurrentDate READ getHaveCurrentDate NOTIFY haveCurrentDateChanged)
    Q_PROPERTY(bool accountConnected READ getAccountConnected NOTIFY accountConnectedChanged)

public:
    enum ConferenceInfoFiltering { None = 0, Future = 1 };
    Q_ENUM(ConferenceInfoFiltering)

    class SortFilterList : public ItemSortFilterProxy<ConferenceInfoCore> {
    public:
        using ItemSortFilterProxy::ItemSortFilterProxy;

    protected:
        [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    private:
        [[nodiscard]] bool matchesText(const ConferenceInfoCore &item) const;
    };

    explicit ConferenceInfoProxy(QObject *parent = nullptr);
    ~ConferenceInfoProxy() override;

    [[nodiscard]] bool getHaveCurrentDate() const;
    [[nodiscard]] bool getAccountConnected() const;
    [[nodiscard]] QSharedPointer<ConferenceInfoList> getList() const { return m_list; }

    // Empties the list, placeholder included, until its next rebuild.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void invalidate();
    Q_INVOKABLE [[nodiscard]] ConferenceInfoGui *getCurrentDateConfInfo(bool enableCancelledConference = false);
    // Grows the display limit up to the meeting (today without one) and gives its row, or -1.
    Q_INVOKABLE int loadUntil(ConferenceInfoGui *confInfo);

signals:
    void haveCurrentDateChanged();
    void conferenceInfoCreated(ConferenceInfoGui *confInfo);
    void conferenceInfoUpdated(ConferenceInfoGui *confInfo);
    void accountConnectedChanged(bool connected);

private:
    int loadUntil(ConferenceInfoCore *item);

    QSharedPointer<ConferenceInfoList> m_list;
};
