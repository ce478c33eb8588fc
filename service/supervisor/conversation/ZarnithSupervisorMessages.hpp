#pragma once

#include "framework/list/KeyedRowModel.hpp"

// The rows of the open assistant conversation, one `SupervisorMessage` map per row under the role
// "message". Rows change only through `replace`, one row at a time, so views keep the delegates of
// unchanged messages.
class ZarnithSupervisorMessages : public KeyedRowModel {
    Q_OBJECT
public:
    static constexpr int kMessageRole = KeyedRowModel::RowRole;

    explicit ZarnithSupervisorMessages(QObject *parent = nullptr)
        : KeyedRowModel(parent) {
        setRoleName(QStringLiteral("message"));
        setOneRowAtATime(true);
    }
};
