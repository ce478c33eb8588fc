// Players of the core: media players of the core's media library, on one of its playback cards.
#include "vorlane/Core.hpp"

#include "core/CorePrivate.hpp"
#include "media/DeviceEngine.hpp"
#include "vorlane/AudioDevice.hpp"
#include "vorlane/CoreEnvironment.hpp"
#include "vorlane/Player.hpp"
#include <vesmira/vsm.h>

namespace vorlane {

// Plays on the card named by soundCardId or, failing that, on the current output device. Returns
// nullptr when neither can play or the media library gives no player. The unnamed string argument
// is not used.
std::shared_ptr<Player> Core::createLocalPlayer(const std::string &soundCardId, const std::string &, void *windowId) {
    auto &devices = d->devices();
    auto *cards = vsm_factory_get_snd_card_manager(devices.vsmFactory());
    const auto canPlay = [](VsmSndCard *card) {
        return card && (vsm_snd_card_get_capabilities(card) & VSM_SND_CARD_CAP_PLAYBACK);
    };
    VsmSndCard *card = soundCardId.empty() ? nullptr : vsm_snd_card_manager_get_card(cards, soundCardId.c_str());
    // An empty id, an unknown id and a card without playback capability all end up here and are
    // treated alike.
    if (!canPlay(card)) {
        const auto output = devices.output();
        card = output ? vsm_snd_card_manager_get_card(cards, output->getId().c_str()) : nullptr;
    }
    if (!canPlay(card))
        return nullptr;
    auto *media = vsm_media_player_new(devices.vsmFactory(), card, nullptr, nullptr);
    if (!media)
        return nullptr;
    auto player = std::make_shared<Player>(media);
    if (windowId)
        player->setWindowId(windowId);
    // The core holds only weak references, so a player lives as long as its caller keeps it.
    // Expired entries are cleared at each creation, which stops the list from growing with every
    // sound played.
    d->players.remove_if([](const std::weak_ptr<Player> &known) { return known.expired(); });
    d->players.push_back(player);
    return player;
}

// The path is recorded before anything is tried, so playedLocalSounds() also lists sounds that
// failed. On failure it returns -1 and the player of the previous sound is left in place.
int Core::playLocal(const std::string &path) {
    d->playedLocalSounds.push_back(path);
    auto player = createLocalPlayer({}, {}, nullptr);
    if (!player || player->open(path) != 0 || player->start() != 0)
        return -1;
    // Kept until the next sound: a player that goes away stops playing.
    d->localSoundPlayer = std::move(player);
    return 0;
}

std::list<std::string> playedLocalSounds(const Core &core) {
    return CorePrivate::of(core).playedLocalSounds;
}

} // namespace vorlane
