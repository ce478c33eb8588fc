#include "SndCardManager.hpp"

#include <QCoreApplication>
#include <algorithm>

#include "SoundServer.hpp"
#include "SoundServerConnection.hpp"

namespace {

constexpr const char *kDriver = "PulseAudio";
constexpr const char *kVirtualDriver = "Virtual";

struct Found {
    std::string id, name;
    unsigned int capabilities = 0;
    int rate = 0, channels = 0;
    std::string input, output;
};

struct Machine {
    std::vector<Found> found;
    // Ids of the system's default devices; empty when unknown.
    std::string defaultCapture, defaultPlayback;
};

// The sound server's devices, one entry per name; a name offered on both sides becomes one card with both
// capabilities. Without a server the machine has no devices.
Machine enumerateMachine(const vesmira::SoundServerConnection *connection) {
    Machine machine;
    const auto devices = connection ? connection->devices() : std::nullopt;
    if (!devices)
        return machine;
    auto &found = machine.found;
    const auto add = [&](const vesmira::SoundServerConnection::Device &device, unsigned int capability) {
        if (device.name.empty())
            return;
        auto it = std::find_if(found.begin(), found.end(), [&](const Found &f) { return f.id == device.name; });
        if (it == found.end()) {
            Found f;
            f.id = device.name;
            f.name = device.description;
            f.rate = device.rate > 0 ? device.rate : 48000;
            f.channels = device.channels > 0 ? device.channels : 1;
            found.push_back(f);
            it = found.end() - 1;
        }
        it->capabilities |= capability;
        (capability == VSM_SND_CARD_CAP_CAPTURE ? it->input : it->output) = device.name;
    };
    for (const auto &device : devices->sources)
        add(device, VSM_SND_CARD_CAP_CAPTURE);
    for (const auto &device : devices->sinks)
        add(device, VSM_SND_CARD_CAP_PLAYBACK);
    if (const auto defaults = connection->defaults()) {
        machine.defaultCapture = defaults->source;
        machine.defaultPlayback = defaults->sink;
    }
    return machine;
}

} // namespace

VsmSndCardManager::VsmSndCardManager(vesmira::FactoryState *factory)
    : m_factory(factory) {}

bool VsmSndCardManager::reloadNeeded() {
    std::lock_guard lock(m_mutex);
    if (!m_enumerated)
        return false;
    // A connected sound server reports its changes; one that was not there, or went, is looked for once a second.
    if (m_connection && m_connection->alive())
        return m_connection->deviceEvents() != m_deviceEvents;
    return std::chrono::steady_clock::now() - m_lastReload >= std::chrono::seconds(1);
}

void VsmSndCardManager::ensureEnumerated() {
    std::lock_guard lock(m_mutex);
    if (m_enumerated)
        return;
    // Set before the call, because reload comes back here while the flag is false and the two
    // would recurse without end.
    m_enumerated = true;
    reload();
    ++m_revision;
}

bool VsmSndCardManager::reload() {
    std::lock_guard lock(m_mutex);
    if (!m_enumerated) {
        ensureEnumerated();
        return true;
    }
    m_lastReload = std::chrono::steady_clock::now();
    m_connection = QCoreApplication::instance() ? vesmira::SoundServer::sharedConnection() : nullptr;
    if (m_connection)
        m_deviceEvents = m_connection->deviceEvents();
    const auto machine = enumerateMachine(m_connection.get());
    const auto &found = machine.found;
    std::vector<std::shared_ptr<VsmSndCard>> cards;
    std::vector<std::pair<std::shared_ptr<VsmSndCard>, std::pair<int, int>>> formatChanges;
    bool listChanged = false;
    for (const auto &f : found) {
        std::shared_ptr<VsmSndCard> card;
        for (auto *pool : {&m_cards, &m_retired}) {
            auto it = std::find_if(pool->begin(), pool->end(), [&](const auto &c) { return c->id == f.id; });
            if (it != pool->end() && !(*it)->isVirtual) {
                card = *it;
                listChanged |= pool == &m_retired;
                break;
            }
        }
        if (!card) {
            card = std::make_shared<VsmSndCard>(m_factory, f.id, f.name, kDriver, f.capabilities, f.rate, f.channels);
            listChanged = true;
        } else {
            if (card->capabilities != f.capabilities) {
                card->capabilities = f.capabilities;
                listChanged = true;
            }
            if (card->rate != f.rate || card->channels != f.channels)
                formatChanges.push_back({card, {f.rate, f.channels}});
        }
        card->setDevices(f.input, f.output);
        cards.push_back(card);
    }
    for (const auto &card : m_cards) {
        if (card->isVirtual)
            cards.push_back(card);
        else if (std::find(cards.begin(), cards.end(), card) == cards.end()) {
            m_retired.push_back(card);
            listChanged = true;
        }
    }
    std::erase_if(m_retired, [&](const auto &c) { return std::find(cards.begin(), cards.end(), c) != cards.end(); });
    if (!listChanged && cards != m_cards)
        listChanged = true;
    if (machine.defaultCapture != m_defaultCapture || machine.defaultPlayback != m_defaultPlayback) {
        m_defaultCapture = machine.defaultCapture;
        m_defaultPlayback = machine.defaultPlayback;
        listChanged = true;
    }
    m_cards = std::move(cards);
    if (listChanged)
        ++m_revision;
    for (const auto &[card, format] : formatChanges)
        card->setFormat(format.first, format.second, true);
    return listChanged || !formatChanges.empty();
}

VsmSndCard *VsmSndCardManager::find(const std::string &id) {
    if (id.empty())
        return nullptr;
    ensureEnumerated();
    std::lock_guard lock(m_mutex);
    for (const auto &card : m_cards)
        if (card->id == id)
            return card.get();
    return nullptr;
}

// Takes exactly one capability bit; both bits together match neither default and give null. The
// default's id must also belong to a listed real card that has that side.
VsmSndCard *VsmSndCardManager::systemDefault(unsigned int capability) {
    ensureEnumerated();
    std::lock_guard lock(m_mutex);
    const std::string &id = capability == VSM_SND_CARD_CAP_CAPTURE    ? m_defaultCapture
                            : capability == VSM_SND_CARD_CAP_PLAYBACK ? m_defaultPlayback
                                                                      : std::string();
    if (id.empty())
        return nullptr;
    for (const auto &card : m_cards)
        if (card->id == id && !card->isVirtual && (card->capabilities & capability))
            return card.get();
    return nullptr;
}

// Turns a raw handle into shared ownership. Retired cards are searched too, so the handle of an
// unplugged device still resolves, although find and at no longer return it.
std::shared_ptr<VsmSndCard> VsmSndCardManager::shared(const VsmSndCard *card) {
    std::lock_guard lock(m_mutex);
    for (auto *pool : {&m_cards, &m_retired})
        for (const auto &c : *pool)
            if (c.get() == card)
                return c;
    return nullptr;
}

int VsmSndCardManager::count() {
    ensureEnumerated();
    std::lock_guard lock(m_mutex);
    return int(m_cards.size());
}

// An index is valid only for the current list; a reload can shift it, and one out of range gives
// null.
VsmSndCard *VsmSndCardManager::at(int index) {
    ensureEnumerated();
    std::lock_guard lock(m_mutex);
    return index >= 0 && index < int(m_cards.size()) ? m_cards[std::size_t(index)].get() : nullptr;
}

VsmSndCard *VsmSndCardManager::addTestCard(const std::string &id, const std::string &name, unsigned int capabilities,
                                           int rate, int channels, float amplitude) {
    capabilities &= VSM_SND_CARD_CAP_CAPTURE | VSM_SND_CARD_CAP_PLAYBACK;
    // Written as a negation so that a NaN amplitude is refused as well.
    if (id.empty() || capabilities == 0 || rate <= 0 || channels <= 0 || !(amplitude >= 0.f))
        return nullptr;
    // Enumerating first lets the duplicate check see the machine's own ids. Retired ids count as
    // taken too, since their devices may return.
    ensureEnumerated();
    std::lock_guard lock(m_mutex);
    for (auto *pool : {&m_cards, &m_retired})
        for (const auto &c : *pool)
            if (c->id == id)
                return nullptr;
    auto card = std::make_shared<VsmSndCard>(m_factory, id, name, kVirtualDriver, capabilities, rate, channels);
    card->isVirtual = true;
    card->amplitude = std::min(amplitude, 1.f);
    m_cards.push_back(card);
    ++m_revision;
    return card.get();
}
