#pragma once

#include <QVariantMap>
#include <functional>
#include <initializer_list>

#include "framework/list/KeyedRowModel.hpp"

// The keyed row model of one list of `owner`, made on first use: `model` is created as the owner's child, filled with
// `read()` and filled again after every `notify` of the owner, row by row. Rows are keyed by `keyField` and offered
// under `roleName` ("row" when empty).
template <typename Owner, typename Notify>
KeyedRowModel *followedRows(KeyedRowModel *&model, Owner *owner, Notify notify, std::function<QVariantList()> read,
                            const QString &keyField = QStringLiteral("id"), const QString &roleName = QString()) {
    if (model)
        return model;
    model = new KeyedRowModel(owner);
    model->setKeyField(keyField);
    if (!roleName.isEmpty())
        model->setRoleName(roleName);
    model->replace(read());
    QObject::connect(owner, notify, model, [target = model, read = std::move(read)] { target->replace(read()); });
    return model;
}

// `state` without the lists that views read through followed row models: converting the rest for a view costs
// nothing that grows with those lists.
inline QVariantMap withoutFollowedRows(QVariantMap state, std::initializer_list<QString> lists) {
    for (const QString &list : lists)
        state.remove(list);
    return state;
}
