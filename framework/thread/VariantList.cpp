/*
 * Hands the new list to resetData before emitting modelChanged, so handlers read the new values.
 */
#include "framework/thread/VariantList.hpp"

VariantList::VariantList(QObject *parent)
    : AbstractListProxy<QVariant>(parent) {}

VariantList::~VariantList() = default;

void VariantList::setModel(const QList<QVariant> &model) {
    resetData(model);
    emit modelChanged();
}
