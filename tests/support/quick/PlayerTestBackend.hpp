#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The player fixture of the Qt Quick tests (QML singleton PlayerTest, module "SettingsTest"): virtual playback
// cards on the settings backend's library core, what they played, and WAV files to play.
class PlayerTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PlayerTest)
    QML_SINGLETON
public:
    static PlayerTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Adds the virtual card (48 kHz mono) when missing and makes it the playback device.
    Q_INVOKABLE void useTestCard(const QString &id);
    // Seconds of sound the card has played, and their peak (0 to 1).
    Q_INVOKABLE double playedSeconds(const QString &id) const;
    Q_INVOKABLE double playedPeak(const QString &id) const;
    // A 440 Hz sine of that length and peak (48 kHz mono, 16-bit) in a private folder; its path.
    Q_INVOKABLE QString writeSine(const QString &name, int ms, double peak);

private:
    PlayerTestBackend() = default;

    QTemporaryDir m_dir;
};
