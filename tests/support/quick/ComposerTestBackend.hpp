#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class BusinessFakeTemplates;
class PulseAudioServer;
class QJSEngine;
class QQmlEngine;

// The fixture of the composer dialogs' Qt Quick tests (QML singleton ComposerTest, module "SettingsTest"): the
// business fake's templates with their scripted and held answers, and the microphone of a private PulseAudio
// daemon. The test's main installs both before the engine starts.
class ComposerTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ComposerTest)
    QML_SINGLETON
public:
    static ComposerTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    static void install(BusinessFakeTemplates *templates, PulseAudioServer *pulse);
    // Makes the microphone the daemon's only input: its sine source hands a new recording its buffered seconds at
    // once, where the loop-back source delivers in real time after its latency.
    static bool startMicrophone(PulseAudioServer *pulse);

    // Empties the templates and adds `count` ("Template 1" … with the content "Text 1" …) with the permissions.
    Q_INVOKABLE void resetTemplates(int count, bool create, bool update, bool remove);
    Q_INVOKABLE QString addTemplate(const QString &title, const QString &content);
    // The next templates request gets this answer instead of being carried out.
    Q_INVOKABLE void answerNext(int status, const QVariantMap &body);
    // The next templates request is carried out but answered only at releaseHeld().
    Q_INVOKABLE void holdNext();
    Q_INVOKABLE int releaseHeld();
    Q_INVOKABLE int heldCount() const;
    // Requests of the templates list with this search text ("" for none), and of one method.
    Q_INVOKABLE int listRequests(const QString &search) const;
    Q_INVOKABLE int requests(const QString &method) const;
    Q_INVOKABLE void clearRequests();

    // Adds or removes the daemon's microphone (a 440 Hz sine source); true when the daemon agreed.
    Q_INVOKABLE bool setMicrophone(bool present);
    Q_INVOKABLE bool fileExists(const QUrl &file) const;
    // The names of the files in the folder of `file`.
    Q_INVOKABLE QStringList filesBeside(const QUrl &file) const;

private:
    ComposerTestBackend() = default;
};
