#include "support/CaptureCard.hpp"

#include <vorlane/Core.hpp>

VsmSndCard *CaptureCard::add(vorlane::Core &core, const char *id, float amplitude, int rate) {
    auto *cards = vsm_factory_get_snd_card_manager(core.getVsmFactory());
    if (auto *card = vsm_snd_card_manager_get_card(cards, id))
        return card;
    return vsm_snd_card_manager_add_test_card(cards, id, id, VSM_SND_CARD_CAP_CAPTURE, rate, 1, amplitude);
}
