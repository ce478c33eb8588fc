/*
 * Filters a message's reactions by emoji. The reactions live in an inner EmojiList; its reset is
 * what emits reactionsChanged, so setReactions() emits nothing itself.
 */
#include "core/chat/EmojiProxy.hpp"

#include "core/chat/EmojiList.hpp"
#include "framework/list/SortFilterProxy.hpp"

EmojiProxy::EmojiProxy(QObject *parent)
    : LimitProxy(parent) {
    m_list = EmojiList::create();
    auto *all = new SortFilterProxy(m_list.get());
    all->setParent(this);
    setSortFilterList(all);
    connect(m_list.get(), &EmojiList::modelReset, this, &EmojiProxy::reactionsChanged);
    // Rows are tested again only after invalidate(), so a new filter has to trigger it.
    connect(this, &EmojiProxy::filterChanged, this, [this] { invalidate(); });
}

EmojiProxy::~EmojiProxy() {
    // Detaches the source before m_list is released.
    QSortFilterProxyModel::setSourceModel(nullptr);
}

QList<Reaction> EmojiProxy::getReactions() const {
    return m_list->getReactions();
}

void EmojiProxy::setReactions(const QList<Reaction> &reactions) {
    m_list->setReactions(reactions);
}

void EmojiProxy::setFilter(const QString &filter) {
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

bool EmojiProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const auto record = source->data(source->index(sourceRow, 0, sourceParent), 0).value<Reaction>();
    // An empty filter is contained in any body, so it lets every reaction through.
    return record.m_body.contains(m_filter, Qt::CaseSensitive);
}
