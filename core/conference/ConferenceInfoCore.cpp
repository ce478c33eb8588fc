#include "core/conference/ConferenceInfoCore.hpp"

#include <QCoreApplication>

#include "framework/utils/Utils.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>

QSharedPointer<ConferenceInfoCore> ConferenceInfoCore::create(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    QSharedPointer<ConferenceInfoCore> core(new ConferenceInfoCore(info), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ConferenceInfoCore::ConferenceInfoCore(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    if (!info)
        return;
    m_state = VorlaneEnums::ConferenceInfoState(int(info->getState()));
    if (const auto uri = info->getUri())
        m_address = Utils::fromCoreString(uri->asStringUriOnly());
    m_subject = Utils::fromCoreString(info->getSubject());
    if (const auto organizer = info->getOrganizer())
        m_organizerAddress = Utils::fromCoreString(organizer->asStringUriOnly());
}

ConferenceInfoCore::~ConferenceInfoCore() = default;
