#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "framework/thread/SafeConnection.hpp"

class CoreModel;
class SettingsModel;
class SoundPlayerModel;

// UI-thread object through which QML plays one audio or video file: publishes what the library player reports and
// carries out the "l" requests on its model, on the library thread. The model and its library player are built on
// the ringer or the playback card, and built again after every forced stop.
class SoundPlayerCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerCore)
    Q_PROPERTY(QString source READ getSource WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString baseName READ getBaseName NOTIFY sourceChanged)
    Q_PROPERTY(VorlaneEnums::PlaybackState playbackState READ getPlaybackState WRITE setPlaybackState NOTIFY
                   playbackStateChanged)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    Q_PROPERTY(bool hasVideo READ getHasVideo NOTIFY hasVideoChanged)
    Q_PROPERTY(int position READ getPosition WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(bool isRinger READ getIsRinger WRITE setIsRinger)
    Q_PROPERTY(QDateTime creationDateTime READ getCreationDateTime NOTIFY sourceChanged)

public:
    using ModelLink = SafeConnection<SoundPlayerCore, SoundPlayerModel>;

    [[nodiscard]] static QSharedPointer<SoundPlayerCore> create();
    ~SoundPlayerCore() override;

    // Makes the links and the ringer-device connection and posts the first build.
    void setSelf(const QSharedPointer<SoundPlayerCore> &me);
    // Library thread: a library player on the chosen card and a model for it, linked to the core.
    static void buildInternalPlayer(const QSharedPointer<SoundPlayerCore> &me);

    // Null until a build has succeeded.
    [[nodiscard]] std::shared_ptr<SoundPlayerModel> getModel() const;

    [[nodiscard]] QString getSource() const { return m_source; }
    void setSource(const QString &source);
    [[nodiscard]] QString getBaseName() const;
    [[nodiscard]] QDateTime getCreationDateTime() const;
    [[nodiscard]] VorlaneEnums::PlaybackState getPlaybackState() const { return m_playbackState; }
    void setPlaybackState(VorlaneEnums::PlaybackState state);
    [[nodiscard]] int getDuration() const { return m_duration; }
    [[nodiscard]] bool getHasVideo() const { return m_hasVideo; }
    [[nodiscard]] int getPosition() const { return m_position; }
    void setPosition(int position);
    [[nodiscard]] bool getIsRinger() const { return m_isRinger; }
    void setIsRinger(bool isRinger) { m_isRinger = isRinger; }
    // Logs the text and reports it through errorChanged().
    void setError(const QString &text);

signals:
    // Requests, carried out on the library thread.
    void lOpen();
    void lPlay();
    void lRestart();
    void lPause();
    void lStop(bool force = false);
    void lSeek(int offset);
    void lRefreshPosition();

    void sourceChanged(QString source);
    void playbackStateChanged(VorlaneEnums::PlaybackState playbackState);
    void positionChanged();
    void durationChanged();
    void hasVideoChanged();
    void errorChanged(QString error);
    void eofReached();
    // A new model and library player are ready.
    void modelRebuilt();
    // Declared for QML; nothing emits them.
    void paused();
    void playing();
    void stopped();

private:
    SoundPlayerCore();

    void setDuration(int duration);
    void setHasVideo(bool hasVideo);
    // UI thread, once: the requests of QML to whichever model is current.
    void connectRequests();
    // Library thread.
    void connectModel(const QSharedPointer<ModelLink> &link, const QWeakPointer<SoundPlayerCore> &weak);
    [[nodiscard]] QSharedPointer<ModelLink> getModelLink() const;
    [[nodiscard]] std::string chosenCard() const;

    QString m_source;
    VorlaneEnums::PlaybackState m_playbackState = VorlaneEnums::PlaybackState::StoppedState;
    std::atomic<bool> m_isRinger{false};
    bool m_hasVideo = false;
    int m_position = 0;
    int m_duration = 0;

    // Replaced on the library thread, read on both.
    mutable QMutex m_modelMutex;
    std::shared_ptr<SoundPlayerModel> m_model;
    QSharedPointer<ModelLink> m_modelConnection;
    // Library thread: the card of the current player, whether the model is linked (a failed rebuild cuts it), and a
    // rebuild due once a forced stop has been reported.
    std::string m_cardId;
    bool m_modelLinked = false;
    bool m_rebuildPending = false;

    QSharedPointer<SafeConnection<SoundPlayerCore, CoreModel>> m_coreModelConnection;
    QSharedPointer<SafeConnection<SoundPlayerCore, SettingsModel>> m_settingsConnection;
};
