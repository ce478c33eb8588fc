/*
 * Creates the shared core of a media player on the UI thread and relays its signals to QML. The
 * source is kept in the core, so a write passes through to it and the change comes back through
 * the relayed signal.
 */
#include "core/player/SoundPlayerGui.hpp"

#include "core/player/SoundPlayerCore.hpp"
#include "framework/thread/Thread.hpp"

SoundPlayerGui::SoundPlayerGui(QObject *parent)
    : QObject(parent) {
    checkMainThread(nameOfClass());
    m_core = SoundPlayerCore::create();
    auto *core = m_core.get();
    // The core's signal carries the new source and this one has no argument; Qt lets a receiver
    // take fewer arguments than the sender gives.
    connect(core, &SoundPlayerCore::sourceChanged, this, &SoundPlayerGui::sourceChanged);
    connect(core, &SoundPlayerCore::stopped, this, &SoundPlayerGui::stopped);
    connect(core, &SoundPlayerCore::positionChanged, this, &SoundPlayerGui::positionChanged);
    connect(core, &SoundPlayerCore::errorChanged, this, &SoundPlayerGui::errorChanged);
    connect(core, &SoundPlayerCore::eofReached, this, &SoundPlayerGui::eofReached);
}

SoundPlayerGui::~SoundPlayerGui() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

SoundPlayerCore *SoundPlayerGui::getCore() const {
    return m_core.get();
}

QString SoundPlayerGui::getSource() const {
    return m_core->getSource();
}

void SoundPlayerGui::setSource(const QString &source) {
    m_core->setSource(source);
}
