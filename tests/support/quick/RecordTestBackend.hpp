#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The recordings folder of the running application for the recordings views' Qt Quick tests: a fresh folder named
// in the settings, WAV files and call recordings (with or without a video track) written into it, and the sound
// cards' playback switched off and on. The QML singleton RecordTest (module "SettingsTest").
class RecordTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RecordTest)
    QML_SINGLETON
public:
    static RecordTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // A new empty folder, made the recordings folder; its path.
    Q_INVOKABLE QString useNewFolder();
    // A 440 Hz sine of that length in the folder; its path, empty on failure.
    Q_INVOKABLE QString writeWav(const QString &folder, const QString &name, int ms);
    // A call recording of that length (made by a call between two peers once per kind) in the folder; its path.
    Q_INVOKABLE QString writeRecording(const QString &folder, const QString &name, int ms, bool video);
    Q_INVOKABLE [[nodiscard]] bool exists(const QString &path) const;
    Q_INVOKABLE [[nodiscard]] qint64 fileSize(const QString &path) const;
    // Takes the playback capability off every sound card of the core, or gives it back; false when a real card
    // cannot lose it.
    Q_INVOKABLE bool setPlaybackAvailable(bool available);

private:
    RecordTestBackend() = default;

    QTemporaryDir m_dir;
    int m_folders = 0;
    QHash<QString, QString> m_recordings;
    // Cards whose playback was taken, with their capabilities before.
    QHash<QString, unsigned int> m_takenPlayback;
};
