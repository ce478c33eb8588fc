#pragma once

#include <QDateTime>
#include <QSharedPointer>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ApplicationListHolder.hpp"
#include "framework/list/ListProxy.hpp"

namespace vorlane {
class Account;
class Address;
class ConferenceInfo;
} // namespace vorlane
class AccountCore;
class ConferenceInfoCore;
class CoreModel;
class SettingsModel;
template <class A, class B> class SafeConnection;

// The meetings of the default account that the user organises or takes part in, in the library's order, after
// an empty row that stands for today. Rebuilt as a whole: the library thread collects the rows, the UI thread
// takes them in one model reset. Roles give the meeting and its month and week section texts.
class ConferenceInfoList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceInfoList)

public:
    enum Roles { ModelDataRole = 0, SectionMonthRole = 1, SectionWeekRole = 2 };

    [[nodiscard]] static QSharedPointer<ConferenceInfoList> create();
    explicit ConferenceInfoList(QObject *parent = nullptr);
    ~ConferenceInfoList() override;
    void setSelf(const QSharedPointer<ConferenceInfoList> &me);

    // Library thread: a meeting object of the record, or none when it does not concern the user.
    [[nodiscard]] static QSharedPointer<ConferenceInfoCore> build(const std::shared_ptr<vorlane::ConferenceInfo> &info);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool getHaveCurrentDate() const { return m_haveCurrentDate; }
    [[nodiscard]] bool getAccountConnected() const { return m_accountConnected; }
    // Today's first meeting in list order; a cancelled one only when asked.
    [[nodiscard]] QSharedPointer<ConferenceInfoCore>
    getCurrentDateConfInfo(bool enableCancelledConference = false) const;
    // The row of today's first meeting, else of the placeholder; -1 when there is neither.
    [[nodiscard]] int getCurrentDateIndex() const;
    void updateHaveCurrentDate();
    void connectItem(const QSharedPointer<ConferenceInfoCore> &item);

    // Section texts of a start date-time; "27-31 May" cuts the week at the month's end.
    [[nodiscard]] static QString monthSection(const QDateTime &dateTime);
    [[nodiscard]] static QString weekSection(const QDate &date);

    // The application-wide list. The application installs its own holder; without one a process-wide
    // reference stands in.
    using Getter = ApplicationListHolder<ConferenceInfoList>::Getter;
    using Setter = ApplicationListHolder<ConferenceInfoList>::Setter;
    static void setApplicationListHolder(Getter getter, Setter setter);
    [[nodiscard]] static QSharedPointer<ConferenceInfoList> getApplicationList();
    static void setApplicationList(const QSharedPointer<ConferenceInfoList> &list);

signals:
    void lUpdate();
    void addCurrentDateChanged();
    void haveCurrentDateChanged();
    void currentDateIndexChanged(int index);
    void confInfoInserted(QSharedPointer<ConferenceInfoCore> data);
    void confInfoUpdated(QSharedPointer<ConferenceInfoCore> data);
    void accountConnectedChanged(bool connected);

private slots:
    void onCurrentDateChanged();

private:
    void requestUpdate();
    // Library thread: reads the default account and its meetings, then hands the outcome over.
    void collect();
    void apply(bool connected, const QList<QSharedPointer<ConferenceInfoCore>> &rows);
    void setAccountConnected(bool connected);
    void follow(const QSharedPointer<AccountCore> &account);
    [[nodiscard]] static std::shared_ptr<const vorlane::Address>
    identityOf(const std::shared_ptr<vorlane::Account> &account);
    [[nodiscard]] static QSharedPointer<ConferenceInfoCore>
    buildFor(const std::shared_ptr<vorlane::ConferenceInfo> &info,
             const std::shared_ptr<const vorlane::Address> &identity);
    [[nodiscard]] static bool startsToday(const QSharedPointer<ConferenceInfoCore> &item, const QDate &today);

    QSharedPointer<SafeConnection<ConferenceInfoList, CoreModel>> m_coreModelConnection;
    QSharedPointer<SafeConnection<ConferenceInfoList, SettingsModel>> m_settingsModelConnection;
    QSharedPointer<AccountCore> m_account;
    QMetaObject::Connection m_deferredUpdate;
    bool m_haveCurrentDate = false;
    bool m_accountConnected = false;
};
