#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SndCard.hpp"

namespace vesmira {
class FactoryState;
class SoundServerConnection;
} // namespace vesmira

// The cards of one factory: the machine's sound devices, enumerated on first use, then the virtual test cards.
// Cards that disappear stay allocated until the manager goes, so handles given out never dangle. Hot-plug is found
// by enumerating again when the sound server reports a change, and once a second, when the owner asks whether a
// reload is due; a change of the system's default devices counts as a change of the list.
struct VsmSndCardManager {
    explicit VsmSndCardManager(vesmira::FactoryState *factory);
    ~VsmSndCardManager() = default;
    VsmSndCardManager(const VsmSndCardManager &) = delete;
    VsmSndCardManager &operator=(const VsmSndCardManager &) = delete;

    [[nodiscard]] VsmSndCard *find(const std::string &id);
    [[nodiscard]] std::shared_ptr<VsmSndCard> shared(const VsmSndCard *card);
    [[nodiscard]] int count();
    [[nodiscard]] VsmSndCard *at(int index);
    // The system's default device for capture or playback (one capability bit) when it is listed; else null.
    [[nodiscard]] VsmSndCard *systemDefault(unsigned int capability);
    [[nodiscard]] unsigned int revision() const { return m_revision; }
    [[nodiscard]] bool reloadNeeded();
    bool reload();
    VsmSndCard *addTestCard(const std::string &id, const std::string &name, unsigned int capabilities, int rate,
                            int channels, float amplitude);

private:
    void ensureEnumerated();

    vesmira::FactoryState *m_factory;
    std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<VsmSndCard>> m_cards;
    std::vector<std::shared_ptr<VsmSndCard>> m_retired;
    bool m_enumerated = false;
    std::atomic<unsigned int> m_revision{0};
    std::chrono::steady_clock::time_point m_lastReload;
    std::shared_ptr<vesmira::SoundServerConnection> m_connection; // the sound server's connection at the last reload
    unsigned int m_deviceEvents = 0;
    std::string m_defaultCapture, m_defaultPlayback;
};
