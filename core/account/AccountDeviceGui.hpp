/*
 * Declares the handle through which QML reaches a device's core and C++ code reaches the shared
 * pointer behind it.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class AccountDeviceCore;
Q_MOC_INCLUDE("core/account/AccountDeviceCore.hpp")

// QML handle of a registered device; keeps its AccountDeviceCore alive.
class AccountDeviceGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(AccountDeviceGui)
    Q_PROPERTY(AccountDeviceCore *core READ getCore CONSTANT)

public:
    explicit AccountDeviceGui(QSharedPointer<AccountDeviceCore> core);
    ~AccountDeviceGui() override;

    // A borrowed pointer: code that must outlive the handle takes getSharedCore() instead.
    [[nodiscard]] AccountDeviceCore *getCore() const;
    [[nodiscard]] const QSharedPointer<AccountDeviceCore> &getSharedCore() const { return m_core; }

private:
    QSharedPointer<AccountDeviceCore> m_core;
};
