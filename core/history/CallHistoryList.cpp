/*
 * Keeps the default account's call logs as rows for the UI, with library work and row changes on
 * separate threads. A request takes a copy of the rows on the UI thread, load or loadLog compares
 * it with the logs on the library thread, and apply or applyLog then changes the rows back on the
 * UI thread. m_list therefore belongs to the UI thread, while m_entryOfLog and m_loadedIdentities
 * belong to the library thread. setSelf must run before any of this works, since it creates the
 * connection that carries calls between the two threads.
 */
#include "core/history/CallHistoryList.hpp"

#include <QDebug>
#include <QQmlEngine>
#include <QSet>

#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "framework/list/SlicedRelease.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/history/CallHistoryModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>

namespace {

// Null without a model, a core or a default account; load then shows an empty history and the
// removals do nothing.
std::shared_ptr<vorlane::Account> historyDefaultAccount() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    return core ? core->getDefaultAccount() : nullptr;
}

// Null passes through both steps, so callers need to test only the result.
std::shared_ptr<const vorlane::Address> historyIdentityOf(const std::shared_ptr<vorlane::Account> &account) {
    const auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

// The user's own identities with their display names: a name given to an entry without a contact changes without
// its log only with these.
QString historyOwnIdentities() {
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // One identity per line, in account order. The separator keeps different lists from joining
    // into the same text, as "ab", "c" and "a", "bc" would.
    QString identities;
    if (core)
        for (const auto &account : core->getAccountList())
            if (const auto identity = historyIdentityOf(account))
                identities += Utils::fromCoreString(identity->asString()) + QLatin1Char('\n');
    return identities;
}

} // namespace

QSharedPointer<CallHistoryList> CallHistoryList::create() {
    return createLinked<CallHistoryList>();
}

CallHistoryList::CallHistoryList()
    : ListProxy(nullptr)
    , m_release(new SlicedRelease(this)) {
    checkMainThread(QStringLiteral("CallHistoryList"));
    // Shared pointers own the list, so QML must not collect it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

CallHistoryList::~CallHistoryList() {
    checkMainThread(QStringLiteral("~CallHistoryList"));
    // Dropped by hand: members are destroyed in reverse order of declaration, which would end
    // m_entryOfLog and m_loadedIdentities before this reference to the connection.
    m_modelConnection.reset();
}

// Needs the shared pointer that already owns the list, so this cannot be done in the constructor.
void CallHistoryList::setSelf(const QSharedPointer<CallHistoryList> &me) {
    m_modelConnection = SafeConnection<CallHistoryList, CoreModel>::create(me, CoreModel::getInstance());
    auto link = m_modelConnection;
    link->connectCoreSignal(&CallHistoryList::lUpdate, [this, link](bool signalReset) {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        if (signalReset)
            emit listAboutToBeReset();
        // The rows as they are now: an implicitly shared copy, read on the library thread.
        link->runOnModelSide([this, current = m_list, signalReset]() { load(current, signalReset); });
    });
    link->connectModelSignal(
        &CoreModel::defaultAccountChanged,
        [this, link](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &) {
            // Goes through the signal instead of calling load directly, because m_list has to be
            // copied on the UI thread.
            link->runOnCoreSide([this]() { emit lUpdate(true); });
        });
    link->connectModelSignal(&CoreModel::callLogUpdated, [this, link](const std::shared_ptr<vorlane::Core> &,
                                                                      const std::shared_ptr<vorlane::CallLog> &log) {
        const auto identity = historyIdentityOf(historyDefaultAccount());
        if (!identity || !log)
            return;
        const auto local = log->getLocalAddress();
        // Logs of other accounts stop here, before the UI thread is involved.
        if (!local || !local->weakEqual(identity)) {
            qInfo().noquote() << logFormat().arg(QStringLiteral("call log does not refer to current account, return"));
            return;
        }
        // The log's entry, if shown, is looked up in the rows as they are on the UI thread.
        link->runOnCoreSide(
            [this, link, log]() { link->runOnModelSide([this, current = m_list, log]() { loadLog(log, current); }); });
    });
    link->connectCoreSignal(&CallHistoryList::lRemoveEntriesForAddress, [this, link](const QString &address) {
        link->runOnModelSide([this, address]() { removeLogsOfAddress(address); });
    });
    link->connectCoreSignal(&CallHistoryList::lRemoveAllEntries, [link]() {
        link->runOnModelSide([]() {
            // Looked up when the call runs, so the logs cleared are those of the account that is
            // the default at that moment.
            if (auto account = historyDefaultAccount())
                account->clearCallLogs();
        });
    });
    // Comes last: this first load is answered by the handler connected above.
    emit lUpdate(true);
}

void CallHistoryList::load(const QList<QSharedPointer<QObject>> &current, bool signalReset) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // As the list holds them, so that the UI thread takes them over without a pass.
    QList<QSharedPointer<QObject>> entries;
    QList<Rename> names;
    if (auto account = historyDefaultAccount()) {
        // Former entries by log pointer, so that each log finds its entry without a search through
        // the rows.
        QHash<const vorlane::CallLog *, QSharedPointer<CallHistoryCore>> shown;
        shown.reserve(current.size());
        for (const auto &item : current) {
            auto entry = item.objectCast<CallHistoryCore>();
            if (entry && entry->getModel())
                shown.insert(entry->getModel()->getCallLog().get(), entry);
        }
        const auto logs = account->getCallLogs();
        entries.reserve(qsizetype(logs.size()));
        // One set of lookups serves all the entries created in this pass.
        CallHistoryCore::Lookups lookups;
        QHash<QString, QString> keptNames;
        const QString identities = historyOwnIdentities();
        const bool renameKept = identities != m_loadedIdentities;
        m_loadedIdentities = identities;
        for (const auto &log : logs) {
            // An entry that no longer shows its log is not reused. The log gets a new one, which
            // apply sees as one row gone and one arrived.
            if (auto kept = shown.value(log.get()); kept && kept->showsLog(log)) {
                // A null name means no rename, while an empty but non-null one is still passed on.
                // The name is only collected here, as apply sets it on the UI thread.
                if (QString name = renameKept ? kept->takeNewPlainName(keptNames) : QString(); !name.isNull())
                    names.append({kept, std::move(name)});
                entries << kept.staticCast<QObject>();
                continue;
            }
            entries << createEntry(log, &lookups).staticCast<QObject>();
        }
    }
    // Rebuilt from nothing, also when there is no account, so that logs that left keep no key
    // here.
    m_entryOfLog.clear();
    for (const auto &item : std::as_const(entries))
        if (auto entry = item.staticCast<CallHistoryCore>(); entry->getModel())
            m_entryOfLog.insert(entry->getModel()->getCallLog().get(), entry);
    m_modelConnection->runOnCoreSide([this, entries, names, signalReset]() {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        apply(entries, names, signalReset);
    });
}

QSharedPointer<CallHistoryCore> CallHistoryList::createEntry(const std::shared_ptr<vorlane::CallLog> &log,
                                                             CallHistoryCore::Lookups *lookups) {
    auto entry = CallHistoryCore::create(log, lookups);
    // Handled on this list's thread; the entry may be gone by then.
    connect(entry.get(), &CallHistoryCore::removed, this, [this, weak = entry.toWeakRef()]() {
        // The connection belongs to the entry itself, so a strong reference captured in it would
        // keep the entry alive. The row is searched again because a reload may already have taken
        // the entry out.
        auto removedEntry = weak.toStrongRef();
        if (removedEntry && findItem(removedEntry.get()).second >= 0)
            remove(removedEntry.objectCast<QObject>());
    });
    return entry;
}

void CallHistoryList::loadLog(const std::shared_ptr<vorlane::CallLog> &log,
                              const QList<QSharedPointer<QObject>> &current) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // The entry made for the log, if it is still one of the rows.
    QSharedPointer<CallHistoryCore> shown = m_entryOfLog.value(log.get()).toStrongRef();
    // An entry without a model, or one made for another log, does not count as this log's entry.
    if (shown && (!shown->getModel() || shown->getModel()->getCallLog() != log))
        shown.reset();
    // The row already shows the log as it is now.
    if (shown && shown->showsLog(log))
        return;
    // A new log goes last when it is the newest; anything else (an older one, other names to give, a log
    // that left the account) takes the whole reload.
    const auto last = current.isEmpty() ? nullptr : current.constLast().objectCast<CallHistoryCore>();
    // An equal start date counts as newest: after a last row that started at 100, logs of 100 and
    // 120 are appended, while one of 90 needs the reload. An empty list accepts any log.
    const bool newest =
        !shown && (!last || !last->getModel() || last->getModel()->getCallLog()->getStartDate() <= log->getStartDate());
    if ((!shown && !newest) || historyOwnIdentities() != m_loadedIdentities) {
        load(current, false);
        return;
    }
    auto entry = createEntry(log, nullptr);
    // Overwrites the replaced entry under the same key, so the next change of this log finds the
    // new one.
    m_entryOfLog.insert(log.get(), entry);
    m_modelConnection->runOnCoreSide([this, entry, shown, last]() {
        checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        applyLog(entry, shown, last);
    });
}

void CallHistoryList::applyLog(const QSharedPointer<CallHistoryCore> &entry,
                               const QSharedPointer<CallHistoryCore> &replaced,
                               const QSharedPointer<CallHistoryCore> &last) {
    if (replaced) {
        // The replaced row may have left since the library thread looked at the copy; the new
        // entry is then dropped.
        const auto row = findItem(replaced.get()).second;
        if (row < 0)
            return;
        // The row keeps its position and the count stays the same, so dataChanged for this one row
        // is enough.
        m_list[row] = entry.staticCast<QObject>();
        emit dataChanged(index(row), index(row));
        m_release->add({replaced.staticCast<QObject>()});
        return;
    }
    // The rows changed since the log was looked at: a reload finds its place.
    if ((m_list.isEmpty() ? nullptr : m_list.constLast().get()) != last.get()) {
        // For example, two new logs may both be checked against last row X. The first is appended,
        // then the second finds the first in the place of X and comes here.
        emit lUpdate(false);
        return;
    }
    // With 5 rows both bounds are 5, which is one new row after index 4.
    beginInsertRows(QModelIndex(), int(m_list.size()), int(m_list.size()));
    m_list.append(entry.staticCast<QObject>());
    endInsertRows();
}

void CallHistoryList::apply(const QList<QSharedPointer<QObject>> &entries, const QList<Rename> &names,
                            bool signalReset) {
    // Names come first, because both returns below would skip them although the kept entries need
    // them in each case.
    for (const auto &[entry, name] : names)
        entry->setDisplayName(name);
    if (!signalReset && holdsExactly(entries))
        return;
    // Reached only for unannounced reloads; a false result leaves m_list untouched, so the reset
    // below starts from the former rows.
    if (!signalReset && applyRowByRow(entries))
        return;
    // The former entries go a slice at a time once the views have their new rows.
    const QList<QSharedPointer<QObject>> former = m_list;
    AbstractListProxy::resetData(entries);
    m_release->add(former);
}

bool CallHistoryList::applyRowByRow(const QList<QSharedPointer<QObject>> &entries) {
    QSet<const QObject *> next;
    next.reserve(entries.size());
    for (const auto &entry : entries)
        next.insert(entry.get());
    QSet<const QObject *> kept;
    kept.reserve(m_list.size());
    // The kept entries must keep their order: anything else is a reset.
    qsizetype newRow = 0;
    // Walks both lists once, only reading. Rows A B C D against entries B D E keep B and D. Rows A
    // B against B A fail: A is found at 1, and nothing is left in which to find B.
    for (const auto &item : std::as_const(m_list)) {
        if (!next.contains(item.get()))
            continue;
        while (newRow < entries.size() && entries.at(newRow).get() != item.get())
            ++newRow;
        if (newRow == entries.size())
            return false;
        kept.insert(item.get());
        ++newRow;
    }
    // Rows that leave, a run at a time from the end, released later.
    QList<QSharedPointer<QObject>> former;
    // Going from the end leaves the indexes still to be visited unchanged. With A B C D and B, D
    // kept, row 2 goes first, then row 0.
    for (auto row = m_list.size() - 1; row >= 0;) {
        if (kept.contains(m_list.at(row).get())) {
            --row;
            continue;
        }
        auto first = row;
        while (first > 0 && !kept.contains(m_list.at(first - 1).get()))
            --first;
        // Keeps a reference to the leaving entries, so that taking them out of m_list does not
        // destroy them between the begin and end calls.
        former << m_list.mid(first, row - first + 1);
        beginRemoveRows(QModelIndex(), int(first), int(row));
        m_list.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
    // Rows that arrive, a run at a time.
    for (qsizetype row = 0; row < entries.size();) {
        // Only kept entries are left in m_list, in the order of the new content, so a mismatch
        // here means that the entry at this position is new.
        if (row < m_list.size() && m_list.at(row).get() == entries.at(row).get()) {
            ++row;
            continue;
        }
        auto last = row;
        // The run ends before the next kept entry, which is already a row. With B D present and B
        // D E wanted, only row 2 is inserted.
        while (last + 1 < entries.size() && !kept.contains(entries.at(last + 1).get()))
            ++last;
        beginInsertRows(QModelIndex(), int(row), int(last));
        for (auto added = row; added <= last; ++added)
            m_list.insert(added, entries.at(added));
        endInsertRows();
        row = last + 1;
    }
    m_release->add(former);
    return true;
}

bool CallHistoryList::hasEntriesToRelease() const {
    return m_release->isPending();
}

void CallHistoryList::removeLogsOfAddress(const QString &address) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    auto account = historyDefaultAccount();
    if (!account)
        return;
    const auto remote = ToolModel::interpretUrl(address);
    const auto identity = historyIdentityOf(account);
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // Without both addresses the logs to remove cannot be told, so a text that gives no remote
    // address removes nothing here.
    if (!remote || !identity || identity->asStringUriOnly().empty() || !core)
        return;
    for (const auto &log : core->getCallHistory(remote, identity))
        core->removeCallLog(log);
}

void CallHistoryList::removeAllEntries() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    beginResetModel();
    // Taken before m_list is cleared: these references keep the entries alive for the loop below.
    const auto entries = getSharedList<CallHistoryCore>();
    // Emptied first: an entry whose removal comes back at once is no longer a row to remove.
    m_list.clear();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (*it)
            (*it)->remove();
    endResetModel();
    // Sent after the reset is closed; the library's logs are then cleared on its own thread.
    emit lRemoveAllEntries();
}

void CallHistoryList::removeEntriesWithFilter(const QString &filter) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // The loop runs over its own list, so rows that leave during a removal do not disturb it.
    const auto entries = getSharedList<CallHistoryCore>();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const auto &entry = *it;
        if (entry && (entry->getDisplayName().indexOf(filter) != -1 || entry->getRemoteAddress().indexOf(filter) != -1))
            entry->remove();
    }
    // Here the same text is read as an address, so a part of a display name may match entries
    // above and still find no logs there.
    emit lRemoveEntriesForAddress(filter);
}

QVariant CallHistoryList::data(const QModelIndex &index, int role) const {
    if (!isValidRow(index) || role != 0)
        return QVariant();
    auto entry = getAt<CallHistoryCore>(index.row());
    // Each call makes a new wrapper without a parent; its constructor gives it to the JavaScript
    // engine, which frees it.
    return entry ? QVariant::fromValue(new CallHistoryGui(entry)) : QVariant();
}

namespace {

ApplicationListHolder<CallHistoryList> &historyListHolder() {
    // Built at the first call and shared by the three accessors below, which does not depend on
    // the order of static initialization.
    static ApplicationListHolder<CallHistoryList> holder;
    return holder;
}

} // namespace

void CallHistoryList::setApplicationListHolder(Getter getter, Setter setter) {
    historyListHolder().install(std::move(getter), std::move(setter));
}

QSharedPointer<CallHistoryList> CallHistoryList::getApplicationList() {
    return historyListHolder().get();
}

void CallHistoryList::setApplicationList(const QSharedPointer<CallHistoryList> &list) {
    historyListHolder().set(list);
}
