#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ParticipantCore;
Q_MOC_INCLUDE("core/participant/ParticipantCore.hpp")

// QML handle of a conference participant; keeps its ParticipantCore alive.
class ParticipantGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantGui)
    Q_PROPERTY(ParticipantCore *core READ getCore CONSTANT)

public:
    // From QML: a participant object without a participant.
    explicit ParticipantGui(QObject *parent = nullptr);
    explicit ParticipantGui(QSharedPointer<ParticipantCore> core);
    ~ParticipantGui() override;

    [[nodiscard]] ParticipantCore *getCore() const;

private:
    QSharedPointer<ParticipantCore> m_core;
};
