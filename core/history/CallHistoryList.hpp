#pragma once

#include <QSharedPointer>

#include "core/history/CallHistoryCore.hpp"
#include "framework/base/AbstractObject.hpp"
#include "framework/list/ApplicationListHolder.hpp"
#include "framework/list/ListProxy.hpp"

class CoreModel;
class SlicedRelease;
namespace vorlane {
class CallLog;
}
template <class A, class B> class SafeConnection;

// The call history of the default account, one CallHistoryCore per call log in the library's order.
// It reloads as a whole when created, when asked and when the default account changes, in one model reset. A call of
// that account that ends is one row: its log's entry replaced, or the newest row inserted, whatever the history's
// length; where one row cannot say it, a reload without a reset keeps the entries of unchanged logs, inserts rows of
// new or changed logs and removes those of gone ones. Former entries are released over later turns.
class CallHistoryList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CallHistoryList)

public:
    [[nodiscard]] static QSharedPointer<CallHistoryList> create();
    CallHistoryList();
    ~CallHistoryList() override;
    void setSelf(const QSharedPointer<CallHistoryList> &me);

    // Asks every entry to remove its log, empties the list in one reset, then clears the library's logs
    // of the default account.
    void removeAllEntries();
    // Asks the entries whose display name or remote address contains the text (letter case kept) to
    // remove their logs, then removes the library's logs of that address.
    void removeEntriesWithFilter(const QString &filter);

    // Whether entries of earlier content are still to be released.
    [[nodiscard]] bool hasEntriesToRelease() const;

    // Role 0 gives a new CallHistoryGui of the row's entry.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The application-wide list. The application installs its own holder; without one a process-wide
    // reference stands in.
    using Getter = ApplicationListHolder<CallHistoryList>::Getter;
    using Setter = ApplicationListHolder<CallHistoryList>::Setter;
    static void setApplicationListHolder(Getter getter, Setter setter);
    [[nodiscard]] static QSharedPointer<CallHistoryList> getApplicationList();
    static void setApplicationList(const QSharedPointer<CallHistoryList> &list);

signals:
    void lUpdate(bool signalReset = true);
    void lRemoveEntriesForAddress(const QString &address);
    void lRemoveAllEntries();
    void listAboutToBeReset();

private:
    // Library thread: the entries of the default account's logs, reusing those of `current` that still show
    // their log; hands them over to `apply`.
    void load(const QList<QSharedPointer<QObject>> &current, bool signalReset);
    // A kept entry and the name it shows now.
    using Rename = QPair<QSharedPointer<CallHistoryCore>, QString>;
    // UI thread: the kept entries' names, then the new content: in one reset when a reload was announced, row by row
    // otherwise; nothing when it is the same and no reload was announced.
    void apply(const QList<QSharedPointer<QObject>> &entries, const QList<Rename> &names, bool signalReset);
    // UI thread: the new content as rows removed and inserted when the kept entries keep their order; false when
    // they do not, and nothing changed.
    bool applyRowByRow(const QList<QSharedPointer<QObject>> &entries);
    // Library thread: a call's log that was added or changed, against the rows as the UI thread had them: its own
    // entry made and handed to `applyLog`, or the whole reload where one row cannot say it.
    void loadLog(const std::shared_ptr<vorlane::CallLog> &log, const QList<QSharedPointer<QObject>> &current);
    // UI thread: the entry in place of the one it replaces, or as the newest row after `last`.
    void applyLog(const QSharedPointer<CallHistoryCore> &entry, const QSharedPointer<CallHistoryCore> &replaced,
                  const QSharedPointer<CallHistoryCore> &last);
    [[nodiscard]] QSharedPointer<CallHistoryCore> createEntry(const std::shared_ptr<vorlane::CallLog> &log,
                                                              CallHistoryCore::Lookups *lookups);
    void removeLogsOfAddress(const QString &address);

    QSharedPointer<SafeConnection<CallHistoryList, CoreModel>> m_modelConnection;
    SlicedRelease *m_release = nullptr;
    // The user's identities at the last load (library thread): kept entries are renamed only when these changed.
    QString m_loadedIdentities;
    // The entry of each log as the last load or log made it (library thread), so that one log is found at once.
    QHash<const vorlane::CallLog *, QWeakPointer<CallHistoryCore>> m_entryOfLog;
};
