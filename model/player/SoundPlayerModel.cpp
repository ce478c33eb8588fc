/*
 * Drives one library player and turns the results into signals. play() and seek() both go through
 * openSource(), which compares the wanted file with m_openSource and reopens only when needed;
 * closePlayer() forgets that name again. Playback state and errors are reported by the public
 * methods, while openSource() itself announces only a newly opened file.
 */
#include "model/player/SoundPlayerModel.hpp"

#include <QCoreApplication>
#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

namespace {

// Looks the id up in the "SoundPlayerModel" translation context; callers with a file put its name
// in through arg().
QString text(const char *id) {
    return QCoreApplication::translate("SoundPlayerModel", id);
}

} // namespace

SoundPlayerModel::SoundPlayerModel(const std::shared_ptr<vorlane::Player> &player) {
    setLibraryObject(player);
    checkLibraryThread(nameOfClass());
}

// Closes the player directly and sends no stopped() signal.
SoundPlayerModel::~SoundPlayerModel() {
    if (const auto player = getLibraryObject())
        player->close();
}

void SoundPlayerModel::closePlayer() {
    if (const auto player = getLibraryObject())
        player->close();
    // The name is valid only while the player is open, so it goes together with the close.
    m_openSource.clear();
}

bool SoundPlayerModel::openSource(const QString &source) {
    checkLibraryThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    const auto player = getLibraryObject();
    if (!player)
        return false;
    // With a.mka open, asking for a.mka returns true at once, without signals and at its present
    // position; asking for b.mka closes a.mka first. A closed player skips this block and opens
    // even the same name again.
    if (player->getState() != vorlane::Player::State::Closed) {
        if (source == m_openSource)
            return true;
        closePlayer();
    }
    const int status = player->open(Utils::toCoreString(source));
    if (status != 0) {
        qWarning().noquote()
            << QStringLiteral("[SoundPlayerModel] Unable to open `%1` (status %2)").arg(source).arg(status);
        return false;
    }
    // Remembered only after a successful open, so a failed file is never taken for the open one.
    m_openSource = source;
    // Duration and video go out before open(), so a directly connected receiver has both when
    // open() arrives.
    emit durationChanged(player->getDuration());
    emit videoAvailabilityChanged(player->getIsVideoAvailable());
    emit open();
    return true;
}

bool SoundPlayerModel::play(const QString &source, bool fromStart) {
    checkLibraryThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    if (source.isEmpty())
        return false;
    // Closing first keeps openSource() from returning early with the old position. Without
    // `fromStart`, a paused file goes on from where it stood.
    if (fromStart) {
        closePlayer();
        emit stopped(false);
        emit playbackStateChanged(VorlaneEnums::PlaybackState::StoppedState);
    }
    if (!openSource(source)) {
        qWarning().noquote() << QStringLiteral("[SoundPlayerModel] %1 Unable to open: `%2`")
                                    .arg(QString::fromLatin1(Q_FUNC_INFO), source);
        emit errorChanged(text("sound_player_open_error").arg(source));
        return false;
    }
    // The player is not null here, because openSource() returns true only with one.
    if (getLibraryObject()->start() != 0) {
        emit errorChanged(text("sound_player_play_error").arg(source));
        emit playbackStateChanged(VorlaneEnums::PlaybackState::ErrorState);
        return false;
    }
    emit playing();
    emit playbackStateChanged(VorlaneEnums::PlaybackState::PlayingState);
    return true;
}

void SoundPlayerModel::pause() {
    checkLibraryThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    const auto player = getLibraryObject();
    // A missing player and a refused pause both end in the error signals below.
    if (player && player->pause() == 0) {
        emit paused();
        emit playbackStateChanged(VorlaneEnums::PlaybackState::PausedState);
        return;
    }
    emit errorChanged(text("sound_player_pause_error"));
    emit playbackStateChanged(VorlaneEnums::PlaybackState::ErrorState);
}

void SoundPlayerModel::stop(bool force) {
    checkLibraryThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    closePlayer();
    emit stopped(force);
    emit playbackStateChanged(VorlaneEnums::PlaybackState::StoppedState);
}

void SoundPlayerModel::seek(const QString &source, int position) {
    checkLibraryThread(logFormat().arg(QString::fromLatin1(Q_FUNC_INFO)));
    if (!openSource(source)) {
        qWarning().noquote() << QStringLiteral("[SoundPlayerModel] %1 Unable to open: `%2`")
                                    .arg(QString::fromLatin1(Q_FUNC_INFO), source);
        emit errorChanged(text("sound_player_open_error").arg(source));
        return;
    }
    const auto player = getLibraryObject();
    player->seek(position);
    // Reports the position the player gives after the seek, which need not equal the one asked
    // for.
    emit positionChanged(player->getCurrentPosition());
}

int SoundPlayerModel::getPosition() const {
    const auto player = getLibraryObject();
    return player ? player->getCurrentPosition() : 0;
}

void *SoundPlayerModel::createWindowId() {
    const auto player = getLibraryObject();
    return player ? player->createWindowId() : nullptr;
}

void SoundPlayerModel::setWindowId(void *windowId) {
    if (const auto player = getLibraryObject())
        player->setWindowId(windowId);
}

void SoundPlayerModel::onEofReached(const std::shared_ptr<vorlane::Player> &player) {
    // An end of file from a player other than the one held here is dropped.
    if (player && player == getLibraryObject())
        emit eofReached(player);
}
