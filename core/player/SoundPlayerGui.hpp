#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class SoundPlayerCore;
Q_MOC_INCLUDE("core/player/SoundPlayerCore.hpp")

// QML handle of a media player; owns its SoundPlayerCore.
class SoundPlayerGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerGui)
    Q_PROPERTY(SoundPlayerCore *core READ getCore CONSTANT)

public:
    explicit SoundPlayerGui(QObject *parent = nullptr);
    explicit SoundPlayerGui(QSharedPointer<SoundPlayerCore> core, QObject *parent = nullptr);
    ~SoundPlayerGui() override;

    [[nodiscard]] SoundPlayerCore *getCore() const;
    [[nodiscard]] QSharedPointer<SoundPlayerCore> getSharedCore() const { return m_core; }

private:
    QSharedPointer<SoundPlayerCore> m_core;
};
