/*
 * Lets QML reach a device object through a property while a shared pointer holds the object.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ParticipantDeviceCore;
// Gives moc the full type for the `core` property; the forward declaration is enough for the rest.
Q_MOC_INCLUDE("core/participant/ParticipantDeviceCore.hpp")

// QML handle of a conference device; keeps its ParticipantDeviceCore alive.
class ParticipantDeviceGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantDeviceGui)
    Q_PROPERTY(ParticipantDeviceCore *core READ getCore CONSTANT)

public:
    explicit ParticipantDeviceGui(QSharedPointer<ParticipantDeviceCore> core);
    ~ParticipantDeviceGui() override;

    // Borrowed pointer; code that outlives the handle takes getSharedCore.
    [[nodiscard]] ParticipantDeviceCore *getCore() const;
    [[nodiscard]] QSharedPointer<ParticipantDeviceCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<ParticipantDeviceCore> m_core;
};
