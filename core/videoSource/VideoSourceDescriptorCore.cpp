#include "core/videoSource/VideoSourceDescriptorCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/videoSource/VideoSourceDescriptorModel.hpp"
#include <vorlane/VideoSourceDescriptor.hpp>

QSharedPointer<VideoSourceDescriptorCore>
VideoSourceDescriptorCore::create(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor) {
    QSharedPointer<VideoSourceDescriptorCore> core(new VideoSourceDescriptorCore(descriptor), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

VideoSourceDescriptorCore::VideoSourceDescriptorCore(
    const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("VideoSourceDescriptorCore"));
    auto source = descriptor ? descriptor : std::make_shared<vorlane::VideoSourceDescriptor>();
    m_model = Utils::makeQObject_ptr<VideoSourceDescriptorModel>(source);
    m_type = VorlaneEnums::VideoSourceScreenSharingType(int(source->getScreenSharingType()));
    m_display = source->getScreenSharingDisplay();
}

VideoSourceDescriptorCore::~VideoSourceDescriptorCore() = default;
