/*
 * Pairs a raw pointer for QML with a shared pointer for C++ callers, both to the one codec fixed
 * at construction.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class PayloadTypeCore;
// moc needs the full type for the core property; this supplies it to the generated code while the
// header keeps its forward declaration.
Q_MOC_INCLUDE("core/payloadtype/PayloadTypeCore.hpp")

// QML handle of a codec; keeps its PayloadTypeCore alive.
class PayloadTypeGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(PayloadTypeGui)
    Q_PROPERTY(PayloadTypeCore *core READ getCore CONSTANT)

public:
    explicit PayloadTypeGui(QSharedPointer<PayloadTypeCore> core);
    ~PayloadTypeGui() override;

    [[nodiscard]] PayloadTypeCore *getCore() const;
    [[nodiscard]] const QSharedPointer<PayloadTypeCore> &getSharedCore() const { return m_core; }

private:
    QSharedPointer<PayloadTypeCore> m_core;
};
