#include "core/screen/ScreenProxy.hpp"

namespace {

int screenIndexOf(const QModelIndex &index) {
    // Window entries have no index: they compare equal and keep the list's order.
    return index.data(0).toMap().value(QStringLiteral("screenIndex")).toInt();
}

} // namespace

ScreenProxy::SortFilterList::SortFilterList(QAbstractItemModel *list)
    : SortFilterProxy(list, Qt::AscendingOrder) {}

bool ScreenProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return screenIndexOf(left) < screenIndexOf(right);
}

ScreenProxy::ScreenProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(new ScreenList(this)) {
    // The list announces the change; the proxy passes it on so that bindings to its mode follow.
    connect(m_list, &ScreenList::modeChanged, this, &ScreenProxy::modeChanged);
    setSortFilterList(new SortFilterList(m_list));
}

ScreenProxy::~ScreenProxy() {
    setSourceModel(nullptr);
}

ScreenList::Mode ScreenProxy::getMode() const {
    return m_list->getMode();
}

void ScreenProxy::setMode(ScreenList::Mode mode) {
    m_list->setMode(mode);
}

void ScreenProxy::update() {
    m_list->update();
}
