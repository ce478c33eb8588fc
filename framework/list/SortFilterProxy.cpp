/*
 * Presents a source list in its own row order or the reverse, and keeps a filter type and text
 * that trigger new filtering when they change. The text helpers give a row filter its matching
 * rule. The source can be swapped, or detached and deleted, through the same setSourceModel path.
 */
#include "framework/list/SortFilterProxy.hpp"

SortFilterProxy::SortFilterProxy(QAbstractItemModel *list)
    : QSortFilterProxyModel(list) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxy::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxy::countChanged);
    // A reset of the list changes the count as well.
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxy::countChanged);
    setSourceModel(list);
}

SortFilterProxy::SortFilterProxy(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // Virtual calls made during construction do not reach a subclass, so its own order needs a
    // later invalidate, as LimitProxy::setSortFilterList does.
    sort(0, order);
}

SortFilterProxy::SortFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent) {}

SortFilterProxy::~SortFilterProxy() {
    // A source that is also the parent is already being destroyed.
    if (m_deleteSourceModel && sourceModel() && sourceModel() != parent())
        deleteSourceModel();
}

void SortFilterProxy::setSourceModel(QAbstractItemModel *model) {
    if (QAbstractItemModel *old = sourceModel())
        disconnect(this, nullptr, old, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
}

bool SortFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // Compares positions, not data: source rows 0, 1, 2 stay so when ascending and read 2, 1, 0
    // when descending.
    return left.row() < right.row();
}

QVariant SortFilterProxy::getAt(int atIndex) const {
    if (!sourceModel())
        return QVariant();
    return sourceModel()->data(mapToSource(index(atIndex, 0)), 0);
}

void SortFilterProxy::setSortOrder(Qt::SortOrder order) {
    sort(0, order);
}

bool SortFilterProxy::remove(int atIndex, int count) {
    // The base passes this on to the source, so the rows leave the source list too.
    return removeRows(atIndex, count);
}

void SortFilterProxy::deleteSourceModel() {
    QAbstractItemModel *old = sourceModel();
    if (!old)
        return;
    // Detached first, so the proxy no longer uses the model when the event loop deletes it.
    setSourceModel(nullptr);
    old->deleteLater();
}

int SortFilterProxy::getCount() const {
    return rowCount();
}

int SortFilterProxy::getFilterType() const {
    return m_filterType;
}

void SortFilterProxy::setFilterType(int filterType) {
    if (filterType == getFilterType())
        return;
    m_filterType = filterType;
    // Filtered before the signal, so listeners already see the new rows.
    invalidateFilter();
    emit filterTypeChanged(filterType);
}

QString SortFilterProxy::getFilterText() const {
    return m_filterText;
}

void SortFilterProxy::setFilterText(const QString &filterText) {
    if (filterText == m_filterText)
        return;
    m_filterText = filterText;
    invalidateFilter();
    emit filterTextChanged();
}

bool SortFilterProxy::hasFilterText() const {
    // A lone "*" counts as no filter, like an empty text.
    return !m_filterText.isEmpty() && m_filterText != QStringLiteral("*");
}

bool SortFilterProxy::matchesFilterText(const QString &text) const {
    // The expression is kept between calls, as matching may run for many rows with the same text.
    if (m_compiledText != m_filterText || !m_search.isValid()) {
        // Escaping makes the text literal: "a.b" is found in "xA.By" but not in "aXb". A "*" would
        // match only a real star, so hasFilterText has to be asked first.
        m_search = QRegularExpression(QRegularExpression::escape(m_filterText),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::UseUnicodePropertiesOption);
        m_compiledText = m_filterText;
    }
    return m_search.match(text).hasMatch();
}
