/*
 * Declares the object QML creates to play media. It holds the core by shared pointer, and QML
 * reaches playback control through the constant core property.
 */
#pragma once

#include <QObject>
#include <QSharedPointer>

#include "framework/base/AbstractObject.hpp"

class SoundPlayerCore;
// Moc needs the full type for the property pointer, while the forward declaration is enough for
// the header itself.
Q_MOC_INCLUDE("core/player/SoundPlayerCore.hpp")

// QML handle of a media player; owns its SoundPlayerCore and forwards five of its signals.
class SoundPlayerGui : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerGui)
    Q_PROPERTY(SoundPlayerCore *core READ getCore CONSTANT)
    Q_PROPERTY(QString source READ getSource WRITE setSource NOTIFY sourceChanged)

public:
    explicit SoundPlayerGui(QObject *parent = nullptr);
    ~SoundPlayerGui() override;

    // The raw pointer is good while the handle or another shared owner lives; code that keeps the
    // core longer takes getSharedCore().
    [[nodiscard]] SoundPlayerCore *getCore() const;
    [[nodiscard]] QSharedPointer<SoundPlayerCore> getSharedCore() const { return m_core; }
    [[nodiscard]] QString getSource() const;
    void setSource(const QString &source);

signals:
    void sourceChanged();
    void stopped();
    void positionChanged();
    void errorChanged(QString error);
    void eofReached();

private:
    QSharedPointer<SoundPlayerCore> m_core;
};
