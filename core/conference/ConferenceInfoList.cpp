#include "core/conference/ConferenceInfoList.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QMetaMethod>
#include <QQmlEngine>

#include "core/account/AccountCore.hpp"
#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/timezone/SystemZoneScope.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/DisplayNameScope.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ParticipantInfo.hpp>

namespace {

// A missing core model, core or default account gives null, which collect() reports as a
// disconnected account without rows.
std::shared_ptr<vorlane::Account> defaultAccount() {
    const auto coreModel = CoreModel::getInstance();
    const auto core = coreModel ? coreModel->getCore() : nullptr;
    return core ? core->getDefaultAccount() : nullptr;
}

} // namespace

QSharedPointer<ConferenceInfoList> ConferenceInfoList::create() {
    return createLinked<ConferenceInfoList>();
}

ConferenceInfoList::ConferenceInfoList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(QStringLiteral("ConferenceInfoList"));
    // A row's object reads as its subject where a text is expected (the display role).
    static const bool converter = QMetaType::registerConverter<ConferenceInfoGui *, QString>(
        [](ConferenceInfoGui *gui) { return gui && gui->getCore() ? gui->getCore()->getSubject() : QString(); });
    Q_UNUSED(converter)
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // The application object announces a new day; found by name, as this layer does not know it.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const int dateChanged = app->metaObject()->indexOfSignal("currentDateChanged()");
        const int handler = metaObject()->indexOfSlot("onCurrentDateChanged()");
        // Both indexes are -1 for an unknown name, so an application object without this signal
        // just gives no day-change refresh.
        if (dateChanged >= 0 && handler >= 0)
            connect(app, app->metaObject()->method(dateChanged), this, metaObject()->method(handler));
    }
}

ConferenceInfoList::~ConferenceInfoList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
    m_coreModelConnection.reset();
    m_settingsModelConnection.reset();
    m_account.reset();
}

void ConferenceInfoList::setSelf(const QSharedPointer<ConferenceInfoList> &me) {
    // An automatic connection: an lUpdate emitted on another thread is queued to the thread of
    // this list.
    connect(this, &ConferenceInfoList::lUpdate, this, &ConferenceInfoList::requestUpdate);
    const auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("No core model: the list stays empty"));
        return;
    }
    m_coreModelConnection = SafeConnection<ConferenceInfoList, CoreModel>::create(me, coreModel);
    auto link = m_coreModelConnection;
    link->connectModelSignal(
        &CoreModel::conferenceInfoReceived,
        [this](const std::shared_ptr<vorlane::Core> &,
               const std::shared_ptr<const vorlane::ConferenceInfo> &conferenceInfo) {
            qInfo().noquote() << logFormat().arg(
                QStringLiteral("conference info received ") +
                (conferenceInfo ? Utils::fromCoreString(conferenceInfo->getSubject()) : QString()));
            emit lUpdate();
        });
    // The account wrapper is built where the model's signal is handled; the member and its signal
    // links are changed on the core side only.
    const auto followAndUpdate = [this, link](const std::shared_ptr<vorlane::Account> &account) {
        auto accountCore = account ? AccountCore::create(account) : nullptr;
        link->runOnCoreSide([this, accountCore] {
            follow(accountCore);
            emit lUpdate();
        });
    };
    link->connectModelSignal(
        &CoreModel::defaultAccountChanged,
        [followAndUpdate](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account) {
            followAndUpdate(account);
        });
    // A restarted core has account objects of its own.
    link->connectModelSignal(
        &CoreModel::globalStateChanged,
        [followAndUpdate](const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state, const std::string &) {
            if (state == vorlane::GlobalState::On && core)
                followAndUpdate(core->getDefaultAccount());
        });
    // The first account is followed without an lUpdate of its own, as the one that ends this
    // method already asks for the first rows.
    link->runOnModelSide([this, link] {
        const auto account = defaultAccount();
        auto accountCore = account ? AccountCore::create(account) : nullptr;
        link->runOnCoreSide([this, accountCore] { follow(accountCore); });
    });
    if (const auto settings = SettingsModel::getInstance()) {
        m_settingsModelConnection = SafeConnection<ConferenceInfoList, SettingsModel>::create(me, settings);
        // collect() does not look at this setting. The model reset of the rebuild is what makes
        // the proxies filter again with the new value.
        m_settingsModelConnection->connectModelSignal(&SettingsModel::showPastMeetingsChanged,
                                                      [this] { emit lUpdate(); });
    }
    emit lUpdate();
}

// Cuts all links from the former account to this list before taking the new one, so a former
// account no longer triggers rebuilds. Null is accepted and leaves no account followed.
void ConferenceInfoList::follow(const QSharedPointer<AccountCore> &account) {
    if (m_account)
        disconnect(m_account.get(), nullptr, this, nullptr);
    m_account = account;
    if (!m_account)
        return;
    connect(m_account.get(), &AccountCore::registrationStateChanged, this, &ConferenceInfoList::lUpdate);
    connect(m_account.get(), &AccountCore::conferenceInformationUpdated, this, &ConferenceInfoList::lUpdate);
}

void ConferenceInfoList::requestUpdate() {
    if (isUpdating()) {
        // Any number of requests during one rebuild give one more rebuild after it.
        if (!m_deferredUpdate)
            m_deferredUpdate = connect(this, &ListProxy::isUpdatingChanged, this, [this] {
                // The signal fires at both ends of a rebuild; only its end may start the next one.
                if (isUpdating())
                    return;
                // Cut before the emit so that it works once. Left in place, the end of each
                // rebuild would start another one without end.
                disconnect(m_deferredUpdate);
                m_deferredUpdate = {};
                emit lUpdate();
            });
        return;
    }
    auto link = m_coreModelConnection;
    // Without the core model nothing would be collected: later requests must not wait behind this one.
    if (!link || !link->lockBoth())
        return;
    // The lock only proves that both ends are still there; the collection does not run under it.
    link->unlockBoth();
    // Raised before the work is handed over, so that a request coming in before apply() has
    // finished is deferred instead of starting a second collection.
    setUpdating(true);
    link->runOnModelSide([this] { collect(); });
}

void ConferenceInfoList::collect() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto account = defaultAccount();
    const bool connected = account && account->getState() == vorlane::RegistrationState::Ok;
    QList<QSharedPointer<ConferenceInfoCore>> rows;
    if (connected) {
        // Every meeting of the rebuild takes the system time zone of its start.
        const SystemZoneScope zone;
        // The organizers are mostly the same few: each is looked up once.
        const DisplayNameScope names;
        const auto infos = account->getConferenceInformationList();
        rows.reserve(qsizetype(infos.size()) + 1);
        rows << QSharedPointer<ConferenceInfoCore>();
        const auto identity = identityOf(account);
        for (const auto &info : infos)
            if (auto item = buildFor(info, identity))
                rows << item;
    }
    m_coreModelConnection->runOnCoreSide([this, connected, rows] { apply(connected, rows); });
}

void ConferenceInfoList::apply(bool connected, const QList<QSharedPointer<ConferenceInfoCore>> &rows) {
    checkMainThread(nameOfClass());
    setAccountConnected(connected);
    beginResetModel();
    m_list.clear();
    m_list.reserve(rows.size());
    for (const auto &row : rows) {
        // The placeholder has no object to connect; it goes into the list as a null pointer.
        if (row)
            connectItem(row);
        m_list << row.objectCast<QObject>();
    }
    // Done inside the reset because the proxies read this flag when they filter. After
    // endResetModel() they would already have judged the placeholder by the old rows.
    updateHaveCurrentDate();
    endResetModel();
    // Comes last, as lowering the flag may set off the deferred request in requestUpdate(), which
    // must find the new rows in place.
    if (isUpdating())
        setUpdating(false);
}

QSharedPointer<ConferenceInfoCore> ConferenceInfoList::build(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    checkLibraryThread(QStringLiteral("ConferenceInfoList::build"));
    return buildFor(info, identityOf(defaultAccount()));
}

// A null account or missing parameters give a null identity, with which buildFor() builds nothing.
std::shared_ptr<const vorlane::Address>
ConferenceInfoList::identityOf(const std::shared_ptr<vorlane::Account> &account) {
    const auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

QSharedPointer<ConferenceInfoCore>
ConferenceInfoList::buildFor(const std::shared_ptr<vorlane::ConferenceInfo> &info,
                             const std::shared_ptr<const vorlane::Address> &identity) {
    if (!info || !identity)
        return nullptr;
    // A meeting without organizer concerns the user only as a participant.
    const auto organizer = info->getOrganizer();
    // The organizer is tested first. When that matches, the loop below stops on its first pass and
    // no participant is compared.
    bool concerned = organizer && organizer->weakEqual(identity);
    for (const auto &participant : info->getParticipantInfos()) {
        if (concerned)
            break;
        // A participant without an address cannot match and is passed over.
        const auto address = participant ? participant->getAddress() : nullptr;
        concerned = address && identity->weakEqual(address);
    }
    return concerned ? ConferenceInfoCore::create(info) : nullptr;
}

void ConferenceInfoList::setAccountConnected(bool connected) {
    if (connected == m_accountConnected)
        return;
    m_accountConnected = connected;
    emit accountConnectedChanged(connected);
}

void ConferenceInfoList::connectItem(const QSharedPointer<ConferenceInfoCore> &item) {
    // The flag is worked out after the removal, so that a removed meeting no longer counts as one
    // of today.
    connect(item.get(), &ConferenceInfoCore::removed, this, [this](ConferenceInfoCore *confInfo) {
        remove(confInfo);
        updateHaveCurrentDate();
    });
    // The lambda lives in the item's own connection, so a strong pointer here would keep the item
    // alive through itself.
    connect(item.get(), &ConferenceInfoCore::dataSaved, this, [this, weak = item.toWeakRef()] {
        const auto saved = weak.toStrongRef();
        const int row = saved ? findItem(saved.get()).second : -1;
        // A handle can keep an item alive after a rebuild has dropped its row; a save of such an
        // item is ignored here.
        if (row < 0)
            return;
        // Refreshed before dataChanged, so that a proxy filtering on that signal reads the new
        // flag.
        updateHaveCurrentDate();
        emit confInfoUpdated(saved);
        emit dataChanged(index(row), index(row));
    });
}

// Only the start date counts: on 14 May, a meeting that began on 13 May at 23:30 and still runs is
// not one of today. A null row gives false.
bool ConferenceInfoList::startsToday(const QSharedPointer<ConferenceInfoCore> &item, const QDate &today) {
    return item && item->getDateTime().date() == today;
}

void ConferenceInfoList::updateHaveCurrentDate() {
    const QDate today = WallClock::today();
    bool haveCurrentDate = false;
    for (const auto &row : std::as_const(m_list))
        if (startsToday(row.objectCast<ConferenceInfoCore>(), today)) {
            haveCurrentDate = true;
            break;
        }
    if (haveCurrentDate == m_haveCurrentDate)
        return;
    m_haveCurrentDate = haveCurrentDate;
    emit haveCurrentDateChanged();
}

// The placeholder's section texts follow the current date, so its row is announced even when the
// flag stays the same. One row is enough, as collect() adds a single placeholder.
void ConferenceInfoList::onCurrentDateChanged() {
    updateHaveCurrentDate();
    for (int row = 0; row < m_list.size(); ++row)
        if (!m_list.at(row)) {
            emit dataChanged(index(row), index(row));
            break;
        }
}

QSharedPointer<ConferenceInfoCore> ConferenceInfoList::getCurrentDateConfInfo(bool enableCancelledConference) const {
    if (!m_haveCurrentDate)
        return nullptr;
    const QDate today = WallClock::today();
    for (const auto &row : std::as_const(m_list)) {
        auto item = row.objectCast<ConferenceInfoCore>();
        // A cancelled meeting is skipped, not taken as the answer: with a cancelled one at 9:00
        // listed before an active one at 14:00, the default call gives the second.
        if (startsToday(item, today) &&
            (enableCancelledConference || item->getState() != VorlaneEnums::ConferenceInfoState::Cancelled))
            return item;
    }
    return nullptr;
}

int ConferenceInfoList::getCurrentDateIndex() const {
    const QDate today = WallClock::today();
    for (int row = 0; row < m_list.size(); ++row) {
        const auto &item = m_list.at(row);
        // The flag decides what is searched for. With the rows placeholder, tomorrow, today it is
        // set and the result is 2; without the last row it is unset and the result is 0.
        if (m_haveCurrentDate ? startsToday(item.objectCast<ConferenceInfoCore>(), today) : !item)
            return row;
    }
    return -1;
}

QString ConferenceInfoList::monthSection(const QDateTime &dateTime) {
    // The form with the year is taken outside the current year: during 2025, a start in January
    // 2026 gets it and one in December 2025 does not.
    return dateTime.date().year() == WallClock::today().year() ? Utils::toDateMonthString(dateTime)
                                                               : Utils::toDateMonthAndYearString(dateTime);
}

// Weeks run from Monday to Sunday whatever the locale, and a week across two months gives two
// sections. Thursday 29 May 2025 has Monday 26 May and Sunday 1 June, cut to 26-31 May; Sunday 1
// June has the same Monday but is cut to 1-1 June.
QString ConferenceInfoList::weekSection(const QDate &date) {
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    const QDate sunday = monday.addDays(6);
    const QDate first(date.year(), date.month(), 1);
    const QDate last(date.year(), date.month(), date.daysInMonth());
    const QDate start = std::max(monday, first);
    const QDate end = std::min(sunday, last);
    const QLocale locale;
    return QStringLiteral("%1-%2 %3")
        .arg(locale.toString(start.day()), locale.toString(end.day()), locale.toString(start, QStringLiteral("MMM")));
}

QVariant ConferenceInfoList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || index.column() != 0)
        return QVariant();
    const auto item = getAt<ConferenceInfoCore>(index.row());
    switch (role) {
    case ModelDataRole:
        // Each read makes a new handle, which its constructor gives to the JavaScript engine, so
        // C++ callers must not keep it as their own.
        return QVariant::fromValue(new ConferenceInfoGui(item));
    case SectionMonthRole:
        // The placeholder takes its sections from the current date, which puts it under the
        // headings of today.
        return item ? monthSection(item->getDateTime()) : Utils::toDateMonthString(WallClock::now());
    case SectionWeekRole:
        return weekSection(item ? item->getDateTime().date() : WallClock::today());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ConferenceInfoList::roleNames() const {
    return {{ModelDataRole, "$modelData"}, {SectionMonthRole, "$sectionMonth"}, {SectionWeekRole, "$sectionWeek"}};
}

namespace {

// A function-local static is built on first use, so the holder is ready even for a call made
// during static initialisation.
ApplicationListHolder<ConferenceInfoList> &meetingListHolder() {
    static ApplicationListHolder<ConferenceInfoList> holder;
    return holder;
}

} // namespace

void ConferenceInfoList::setApplicationListHolder(Getter getter, Setter setter) {
    meetingListHolder().install(std::move(getter), std::move(setter));
}

QSharedPointer<ConferenceInfoList> ConferenceInfoList::getApplicationList() {
    return meetingListHolder().get();
}

void ConferenceInfoList::setApplicationList(const QSharedPointer<ConferenceInfoList> &list) {
    meetingListHolder().set(list);
}
