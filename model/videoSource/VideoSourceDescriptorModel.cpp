#include "model/videoSource/VideoSourceDescriptorModel.hpp"

#include <vorlane/VideoSourceDescriptor.hpp>

VideoSourceDescriptorModel::VideoSourceDescriptorModel(std::shared_ptr<vorlane::VideoSourceDescriptor> descriptor,
                                                       QObject *parent)
    : QObject(parent)
    , m_descriptor(std::move(descriptor)) {}

VideoSourceDescriptorModel::~VideoSourceDescriptorModel() = default;
