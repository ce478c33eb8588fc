#pragma once

#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/base/Listener.hpp"
#include <vorlane/Player.hpp>

// Library-thread model of one media player; the video item has the file's video drawn through it.
class SoundPlayerModel : public ::Listener<vorlane::Player, vorlane::PlayerListener>,
                         public vorlane::PlayerListener,
                         public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SoundPlayerModel)
public:
    explicit SoundPlayerModel(const std::shared_ptr<vorlane::Player> &player);
    ~SoundPlayerModel() override;

    // A renderer of the player for its video; null without a player.
    [[nodiscard]] void *createWindowId();
    // The renderer the player draws its video into; nothing without a player.
    void setWindowId(void *windowId);
};
