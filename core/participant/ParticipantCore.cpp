#include "core/participant/ParticipantCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/participant/ParticipantModel.hpp"
#include <vorlane/Address.hpp>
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
}

ParticipantCore::~ParticipantCore() = default;
