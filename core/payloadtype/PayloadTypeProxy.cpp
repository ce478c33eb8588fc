/*
 * Turns a codec's family and availability into one number and shows the rows where it equals the
 * filter; the rows come from a list private to the proxy.
 */
#include "core/payloadtype/PayloadTypeProxy.hpp"

#include "core/payloadtype/PayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeList.hpp"

namespace {

int payloadTypeFlags(const PayloadTypeCore &codec) {
    int flags = 0;
    switch (codec.getFamily()) {
    case PayloadTypeCore::Audio:
        flags = PayloadTypeProxy::Audio;
        break;
    case PayloadTypeCore::Video:
        flags = PayloadTypeProxy::Video;
        break;
    case PayloadTypeCore::Text:
        flags = PayloadTypeProxy::Text;
        break;
    }
    // A video codec that is not downloadable gives 4 | 32 = 36, so it shows only under a filter of
    // exactly 36.
    return flags | (codec.getDownloadable() ? PayloadTypeProxy::Downloadable : PayloadTypeProxy::NotDownloadable);
}

} // namespace

bool PayloadTypeProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const auto codec = itemAt(sourceRow);
    // Exactly one family and one availability select rows.
    return codec && payloadTypeFlags(*codec) == m_filterType;
}

PayloadTypeProxy::PayloadTypeProxy(QObject *parent)
    : LimitProxy(parent)
    , m_list(PayloadTypeList::create()) {
    setSortFilterList(new SortFilterList(m_list.get()));
}

PayloadTypeProxy::~PayloadTypeProxy() {
    // Done before m_list is released, as the source model is built on that list.
    setSourceModel(nullptr);
}

void PayloadTypeProxy::reload() {
    emit m_list->lUpdate();
}
