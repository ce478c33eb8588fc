#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Sound cards and applied device values of whichever library core runs (the application's, else the settings
// backend's, started on first use), for the Qt Quick tests of the device panels: virtual microphones of a chosen
// loudness, and what the running core uses as opposed to what the settings object holds pending. The QML singleton
// MediaTest (module "SettingsTest").
class MediaTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaTest)
    QML_SINGLETON
public:
    static MediaTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // A virtual microphone whose capture is a sine of that peak (0 is silence), or a virtual speaker; the core then
    // lists it. Adding an id twice keeps the first card.
    Q_INVOKABLE void addCaptureCard(const QString &id, double amplitude);
    Q_INVOKABLE void addPlaybackCard(const QString &id);
    // The microphone stops capturing, as when its device goes: no reader can be made on it any more.
    Q_INVOKABLE void unplugCaptureCard(const QString &id);
    // Applies the device to the running core, as a saved choice does.
    Q_INVOKABLE void applyCaptureDevice(const QString &id);
    Q_INVOKABLE void applyPlaybackDevice(const QString &id);
    // What the running core uses.
    Q_INVOKABLE QString appliedPlaybackDevice() const;
    Q_INVOKABLE QString appliedCaptureDevice() const;
    Q_INVOKABLE double appliedPlaybackGain() const;
    Q_INVOKABLE double appliedCaptureGain() const;
    // Seconds of sound the virtual speaker has played.
    Q_INVOKABLE double playedSeconds(const QString &id) const;
    // The microphone test's graph exists and runs.
    Q_INVOKABLE bool captureTestRunning() const;
    // `settled` comes once the library thread has handled what was sent to it before, and its answers have reached
    // the UI thread.
    Q_INVOKABLE void settle();
    // Settles and waits for it, handling events meanwhile: false when `settled` did not come within `timeoutMs`.
    Q_INVOKABLE bool settleWithin(int timeoutMs);
    // A file of `size` bytes in a private folder: `head` (Latin-1) followed by zeros, or `head` alone when it is
    // longer; its address.
    Q_INVOKABLE QUrl writeFile(const QString &name, const QString &head, qint64 size);

signals:
    void settled();

private:
    MediaTestBackend() = default;

    QTemporaryDir m_dir;
};
