#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class ConferenceCore;
Q_MOC_INCLUDE("core/conference/ConferenceCore.hpp")

// QML handle of a conference; keeps its ConferenceCore alive.
class ConferenceGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceGui)
    Q_PROPERTY(ConferenceCore *core READ getCore CONSTANT)

public:
    // Made from QML: an empty conference object.
    ConferenceGui();
    explicit ConferenceGui(QSharedPointer<ConferenceCore> core);
    ~ConferenceGui() override;

    [[nodiscard]] ConferenceCore *getCore() const;
    [[nodiscard]] QSharedPointer<ConferenceCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<ConferenceCore> m_core;
};
