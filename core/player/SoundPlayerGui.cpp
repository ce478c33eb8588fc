#include "core/player/SoundPlayerGui.hpp"

#include "core/player/SoundPlayerCore.hpp"

SoundPlayerGui::SoundPlayerGui(QObject *parent)
    : SoundPlayerGui(QSharedPointer<SoundPlayerCore>(new SoundPlayerCore(), &QObject::deleteLater), parent) {}

SoundPlayerGui::SoundPlayerGui(QSharedPointer<SoundPlayerCore> core, QObject *parent)
    : QObject(parent)
    , m_core(std::move(core)) {}

SoundPlayerGui::~SoundPlayerGui() = default;

SoundPlayerCore *SoundPlayerGui::getCore() const {
    return m_core.get();
}
