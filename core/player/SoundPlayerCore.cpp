#include "core/player/SoundPlayerCore.hpp"

#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "model/player/SoundPlayerModel.hpp"

SoundPlayerCore::SoundPlayerCore(QObject *parent)
    : QObject(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

SoundPlayerCore::~SoundPlayerCore() = default;

void SoundPlayerCore::setModel(std::shared_ptr<SoundPlayerModel> model) {
    checkMainThread(logFormat().arg(QStringLiteral("setModel")));
    m_model = std::move(model);
    emit modelRebuilt();
}
