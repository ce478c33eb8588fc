/*
 * Wraps a library descriptor of a shared screen or window and tells listeners when the choice
 * changes. The getters answer by the sharing type the descriptor reports, so a choice of the other
 * kind reads as none. The setters create a missing descriptor before they write to it and emit
 * videoDescriptorChanged last, when the new choice has already been handed over.
 */
#include "model/videoSource/VideoSourceDescriptorModel.hpp"

#include "framework/thread/Thread.hpp"
#include <vorlane/Factory.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

namespace {

// A null descriptor matches no type, so the descriptor may be used unchecked after a true result.
bool sharesType(const std::shared_ptr<vorlane::VideoSourceDescriptor> &descriptor,
                vorlane::VideoSourceScreenSharingType type) {
    return descriptor && descriptor->getScreenSharingType() == type;
}

} // namespace

VideoSourceDescriptorModel::VideoSourceDescriptorModel(std::shared_ptr<vorlane::VideoSourceDescriptor> descriptor,
                                                       QObject *parent)
    : QObject(parent)
    , m_descriptor(std::move(descriptor)) {
    if (sharesType(m_descriptor, vorlane::VideoSourceScreenSharingType::Display))
        m_screenIndex = m_descriptor->getScreenSharingDisplay();
}

VideoSourceDescriptorModel::~VideoSourceDescriptorModel() = default;

int VideoSourceDescriptorModel::getScreenSharingIndex() const {
    // m_screenIndex can be left over from an earlier display choice, so the type decides whether
    // it counts.
    return sharesType(m_descriptor, vorlane::VideoSourceScreenSharingType::Display) ? m_screenIndex : -1;
}

void *VideoSourceDescriptorModel::getWindowId() const {
    return sharesType(m_descriptor, vorlane::VideoSourceScreenSharingType::Window)
               ? m_descriptor->getScreenSharingWindow()
               : nullptr;
}

void VideoSourceDescriptorModel::setScreenSharingDisplay(int index) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    ensureDescriptor();
    m_screenIndex = index;
    m_descriptor->setScreenSharingDisplay(index);
    emit videoDescriptorChanged();
}

void VideoSourceDescriptorModel::setWindowId(void *windowId) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Choosing the window already shared emits nothing. The type is compared first, as the handle
    // counts only while a window is shared.
    if (sharesType(m_descriptor, vorlane::VideoSourceScreenSharingType::Window) &&
        m_descriptor->getScreenSharingWindow() == windowId)
        return;
    ensureDescriptor();
    m_descriptor->setScreenSharingWindow(windowId);
    emit videoDescriptorChanged();
}

void VideoSourceDescriptorModel::ensureDescriptor() {
    if (!m_descriptor)
        m_descriptor = vorlane::Factory::get()->createVideoSourceDescriptor();
}
