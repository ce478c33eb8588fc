#pragma once

#include <optional>

#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/list/ListProxy.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"

namespace vorlane {
class SearchResult;
} // namespace vorlane
class CoreModel;
class FriendCore;
class FriendGui;
class MagicSearchModel;
class SlicedRelease;

// UI-thread list of the contacts found by one contact search. Its own library search runs on the library
// thread, where the results become contacts; they replace the rows in one reset. Contacts created in the core
// meanwhile are appended. Views reach it through MagicSearchProxy, whose section proxies share one list.
class MagicSearchList : public ListProxy, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(MagicSearchList)
public:
    enum Roles {
        // True when the contact is stored, from a directory or from a CardDAV address book.
        IsStoredRole = 1
    };

    // Built on the UI thread, then connected to a search model made on the library thread (initialized()).
    [[nodiscard]] static QSharedPointer<MagicSearchList> create();
    // A list made this way alone (as QML does) never gets a search model and never searches.
    explicit MagicSearchList(QObject *parent = nullptr);
    ~MagicSearchList() override;

    void setSelf(const QSharedPointer<MagicSearchList> &me);

    [[nodiscard]] const QString &getSearchText() const { return m_searchText; }
    // An empty text empties the list; any other text (even the same again) starts a search.
    void setSearchText(const QString &text);
    [[nodiscard]] int getSourceFlags() const { return m_sourceFlags; }
    void setSourceFlags(int flags);
    [[nodiscard]] VorlaneEnums::MagicSearchAggregation getAggregationFlag() const { return m_aggregationFlag; }
    void setAggregationFlag(VorlaneEnums::MagicSearchAggregation flag);
    [[nodiscard]] int getMaxResults() const { return m_maxResults; }
    void setMaxResults(int maxResults);
    [[nodiscard]] bool getShowMe() const { return m_showMe; }
    void setShowMe(bool showMe);

    // The first listed contact with the address among its allAddresses (exact text), and its row.
    [[nodiscard]] QSharedPointer<FriendCore> findFriendByAddress(const QString &address) const;
    [[nodiscard]] int findFriendIndexByAddress(const QString &address) const;
    // The contact of a row, or null. The list holds contacts only (setResults, add).
    [[nodiscard]] FriendCore *getCoreAt(int row) const;
    // The address texts of a row's allAddresses, in order; kept with the address index.
    [[nodiscard]] const QStringList &getAddressesAt(int row) const;
    // For each of those, the first row that has it (what findFriendIndexByAddress gives), without a lookup.
    struct RowRange {
        const int *first = nullptr;
        const int *last = nullptr;
        [[nodiscard]] const int *begin() const { return first; }
        [[nodiscard]] const int *end() const { return last; }
    };
    [[nodiscard]] RowRange getAddressRowsAt(int row) const;

    // The order the proxies show: stored, directory and CardDAV contacts first, then a contact whose lower-cased
    // full name is the search text, then by lower-cased full name. True when `left` goes first.
    [[nodiscard]] bool contactLessThan(const FriendCore &left, const FriendCore &right) const;
    // The same order between two rows, through ranks computed once per content and shared by every proxy of the
    // list; a row whose contact changed its name or kind since is compared directly.
    [[nodiscard]] bool rowLessThan(int left, int right) const;
    // Whether the rows are in that order now, names and kinds changed since included.
    [[nodiscard]] bool rowsInOrder() const;

    // Library thread: the contacts of a search's results, in their order (see the conversion rules in the
    // source). Skips the default account's own address unless showMe is set.
    [[nodiscard]] QList<QSharedPointer<FriendCore>>
    buildContacts(const std::list<std::shared_ptr<vorlane::SearchResult>> &results) const;

    void setResults(const QList<QSharedPointer<FriendCore>> &contacts);
    // Drops rows no longer shown a slice per event-loop turn, from a moment after the last call on: thousands of
    // contacts destroyed at once would hold the UI thread for frames.
    void releaseLater(QList<QSharedPointer<QObject>> rows);
    // Whether the contacts are in the proxies' order already (each not before the one above), in one pass.
    [[nodiscard]] bool contactsInOrder(const QList<QSharedPointer<FriendCore>> &contacts) const;
    void clearData() override;
    // Appends a contact connected to the list's relay.
    void addContact(const QSharedPointer<FriendCore> &contact);
    // True while the content is replaced, until every receiver of the reset has run.
    [[nodiscard]] bool isResetting() const { return m_resetting; }
    // Whether rows no longer shown are still to be released.
    [[nodiscard]] bool hasRowsToRelease() const;
    void connectContact(FriendCore *contact);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void lSearch(QString filter, int sourceFlags, VorlaneEnums::MagicSearchAggregation aggregationFlag, int maxResults);
    void sourceFlagsChanged(int sourceFlags);
    void aggregationFlagChanged(VorlaneEnums::MagicSearchAggregation flag);
    void maxResultsChanged(int maxResults);
    void showMeChanged(bool showMe);
    // A contact created in the core was appended at `index`; the handle lives until the queued receivers ran.
    void friendCreated(int index, FriendGui *data);
    void friendStarredChanged();
    // Just before a result set replaces the rows; `inOrder` tells that it needs no sorting.
    void resultsAboutToBeApplied(bool inOrder);
    void resultsProcessed();
    void initialized();

private slots:
    void markAddressesStale() {
        m_addressIndexStale = true;
        m_knownContactsStale = true;
    }

private:
    void onModelReady(const std::shared_ptr<MagicSearchModel> &model);
    void onCreatedInCore(const QSharedPointer<FriendCore> &contact);
    void indexRows(int first, int last) const;
    void ensureAddressIndex() const;
    void ensureKnownContacts();
    void ensureSortKeys() const;

    QString m_searchText = QStringLiteral("*");
    int m_sourceFlags =
        int(VorlaneEnums::MagicSearchSource::Friends) | int(VorlaneEnums::MagicSearchSource::LdapServers);
    VorlaneEnums::MagicSearchAggregation m_aggregationFlag = VorlaneEnums::MagicSearchAggregation::Friend;
    int m_maxResults = -1;
    // Read on the library thread while results are converted.
    std::atomic<bool> m_showMe = false;

    // A serial per search request: results answering an older request than the last one are dropped. The
    // library reports only the last of several searches started before its results came, so the library
    // side tags results with the serial of the last search it started.
    quint64 m_requestSerial = 0;              // UI thread
    std::atomic<quint64> m_startedSerial = 0; // library thread

    // Address → first row with it, and the address texts of every row, kept with the rows: appended rows are
    // indexed at once, anything else (a reset, a removal, an edit) has it rebuilt on the next lookup.
    // The index holds row + 1. Per row, with its texts, the first row of each of its addresses.
    mutable QHash<QString, int> m_addressIndex;
    mutable QList<QStringList> m_rowAddresses;
    mutable QList<int> m_addressFirstRows;
    mutable QList<int> m_rowFirstEntry;
    mutable bool m_addressIndexStale = false;
    // The default addresses and library friends of the rows, to know a contact created elsewhere; rebuilt only
    // when such a contact comes.
    QSet<QString> m_defaultAddresses;
    QSet<const void *> m_libraryFriends;
    bool m_knownContactsStale = false;

    // Each row's place in the order when the ranks were computed; rows that compare equal share a rank, an
    // appended row has none (-1). Computed again after a reset, a removal, or a change of a name or kind.
    mutable QList<int> m_sortRanks;
    mutable bool m_sortKeysStale = false;
    mutable bool m_rowsInOrder = true;
    bool m_resetting = false;

    // A new search shows nothing until its results come, yet most of them are the contacts shown before: the
    // replaced rows stay held until then (UI thread), and the results reuse their contacts, found by library
    // friend among those of the last results built (library thread).
    struct BuiltContact {
        QWeakPointer<FriendCore> contact;
        bool stored = false;
        int sourceFlags = 0;
    };
    QList<QSharedPointer<QObject>> m_replacedRows;
    // The search the rows answer: asked again (a refresh), it keeps them until its results, and results with the
    // same contacts in the same order leave them as they are, unless a held contact's order changed meanwhile.
    struct SearchKey {
        QString filter;
        int sourceFlags = 0;
        VorlaneEnums::MagicSearchAggregation aggregation = VorlaneEnums::MagicSearchAggregation::Friend;
        int maxResults = -1;
        bool operator==(const SearchKey &) const = default;
    };
    static constexpr int kReleaseDelayMs = 100;
    SlicedRelease *m_release = nullptr;
    std::optional<SearchKey> m_shownSearch;
    std::optional<SearchKey> m_requestedSearch;
    bool m_orderChangedSinceResults = false;
    mutable QHash<const void *, BuiltContact> m_builtContacts;
    // Library thread: contacts announced as created, waiting for the end of the announcing turn.
    QList<QSharedPointer<FriendCore>> m_createdPending;

    std::shared_ptr<MagicSearchModel> m_magicSearch;
    QSharedPointer<SafeConnection<MagicSearchList, MagicSearchModel>> m_modelConnection;
    QSharedPointer<SafeConnection<MagicSearchList, CoreModel>> m_coreModelConnection;
    QWeakPointer<MagicSearchList> m_self;
};
