#include "core/participant/ParticipantCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/participant/ParticipantModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/Participant.hpp>

QSharedPointer<ParticipantCore> ParticipantCore::create(const std::shared_ptr<vorlane::Participant> &participant) {
    QSharedPointer<ParticipantCore> core(new ParticipantCore(participant), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ParticipantCore::ParticipantCore(const std::shared_ptr<vorlane::Participant> &participant) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("ParticipantCore"));
    if (!participant)
        return;
    m_model = Utils::makeQObject_ptr<ParticipantModel>(participant);
    if (const auto address = participant->getAddress())
        m_sipAddress = Utils::fromCoreString(address->asStringUriOnly());
    m_isAdmin = participant->isAdmin();
    // The security level of the participant's contact, when the contact belongs to the core.
    const auto contact = m_sipAddress.isEmpty() ? nullptr : ToolModel::findFriendByAddress(m_sipAddress);
    if (contact && contact->getCore())
        m_securityLevel = VorlaneEnums::SecurityLevel(int(contact->getSecurityLevel()));
}

ParticipantCore::~ParticipantCore() = default;
