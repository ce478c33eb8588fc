#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QJSEngine;
class QQmlEngine;
class QThread;
class SettingsCore;
class TestEnvironment;

// The settings singleton of the Qt Quick tests, built as the application builds it: a core model
// and the settings model on a library thread of its own, the settings object created there and
// handed to the UI thread. Made on first use, in a private data folder; stopped at exit. The QML singleton
// SettingsTest (module "SettingsTest").
class SettingsTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsTest)
    QML_SINGLETON
public:
    [[nodiscard]] static SettingsTestBackend *instance();
    static SettingsTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    [[nodiscard]] SettingsCore *settings() const;

    // The value stored in the configuration file, as the file holds it (empty when absent).
    Q_INVOKABLE QString storedValue(const QString &section, const QString &key) const;
    // Stops the library core and starts a new one over the same files, as a restart does.
    Q_INVOKABLE void restartCore();
    // Round trips to the library thread: `settled` comes once the library thread has handled what was
    // sent to it before, and its answers have reached the UI thread.
    Q_INVOKABLE void settle();
    // Adds a playback sound card of the media stand-in and lets the core find the new list, as when a headset is
    // plugged in.
    Q_INVOKABLE void addPlaybackCard(const QString &id);
    // What the library core itself holds: its IPv6 switch and its default conference layout.
    Q_INVOKABLE bool coreIpv6Enabled() const;
    Q_INVOKABLE int coreConferenceLayout() const;

signals:
    void settled();

private:
    SettingsTestBackend();
    void runOnLibrary(const std::function<void()> &function) const;
    // Runs `then` on the UI thread after a trip through the library thread's queue.
    void roundTrip(const std::function<void()> &then);
    static void shutdown();

    TestEnvironment *m_environment = nullptr;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;
    QSharedPointer<SettingsCore> m_settings;
};
