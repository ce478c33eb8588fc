#pragma once

#include <functional>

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
