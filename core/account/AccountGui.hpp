/*
 * Declares the QML handle of an account, offering the raw core for property access and the shared
 * pointer for C++ code that must keep the account alive.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class AccountCore;
Q_MOC_INCLUDE("core/account/AccountCore.hpp")

// QML handle of an account; keeps its AccountCore alive.
class AccountGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountGui)
    Q_PROPERTY(AccountCore *core READ getCore CONSTANT)

public:
    explicit AccountGui(QSharedPointer<AccountCore> core);
    ~AccountGui() override;

    // Borrowed from the handle; callers must not delete it.
    [[nodiscard]] AccountCore *getCore() const;
    [[nodiscard]] const QSharedPointer<AccountCore> &getSharedCore() const { return m_core; }

private:
    QSharedPointer<AccountCore> m_core;
};
