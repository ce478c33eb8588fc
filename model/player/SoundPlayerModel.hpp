#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include <vorlane/Player.hpp>

// Library-thread model of one media player: opens, starts, pauses, seeks and closes its library player and
// reports every outcome as a signal. The video item has the file's video drawn through it.
class SoundPlayerModel : public ::Listener<vorlane::Player, vorlane::PlayerListener>,
                         public vorlane::PlayerListener,
                         public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerModel)
public:
    explicit SoundPlayerModel(const std::shared_ptr<vorlane::Player> &player);
    ~SoundPlayerModel() override;

    // Opens the file unless it is the one open already (then it keeps its position).
    bool openSource(const QString &source);
    // Opens and starts the file; from the start, the player is closed first.
    bool play(const QString &source, bool fromStart);
    void pause();
    // Closes the player, every time; `force` is handed on in stopped().
    void stop(bool force);
    // Opens the file when needed and moves to the position (ms), without starting it.
    void seek(const QString &source, int position);
    [[nodiscard]] int getPosition() const;

    // A renderer of the player for its video; null without a player.
    [[nodiscard]] void *createWindowId();
    // The renderer the player draws its video into; nothing without a player.
    void setWindowId(void *windowId);

    void onEofReached(const std::shared_ptr<vorlane::Player> &player) override;

signals:
    void open();
    void playing();
    void paused();
    void stopped(bool force);
    void positionChanged(int position);
    void durationChanged(int duration);
    void videoAvailabilityChanged(bool hasVideo);
    void errorChanged(QString error);
    void playbackStateChanged(VorlaneEnums::PlaybackState playbackState);
    void eofReached(std::shared_ptr<vorlane::Player> player);

private:
    void closePlayer();

    QString m_openSource;
};
