#include "model/player/SoundPlayerModel.hpp"

#include "framework/thread/Thread.hpp"

SoundPlayerModel::SoundPlayerModel(const std::shared_ptr<vorlane::Player> &player) {
    setLibraryObject(player);
    checkLibraryThread(nameOfClass());
}

SoundPlayerModel::~SoundPlayerModel() = default;

void *SoundPlayerModel::createWindowId() {
    const auto player = getLibraryObject();
    return player ? player->createWindowId() : nullptr;
}

void SoundPlayerModel::setWindowId(void *windowId) {
    if (const auto player = getLibraryObject())
        player->setWindowId(windowId);
}
