/*
 * Shares ownership of one participant and looks its address up on each call, without a copy of its
 * own.
 */
#include "model/participant/ParticipantModel.hpp"

#include "framework/thread/Thread.hpp"
#include <vorlane/Participant.hpp>

ParticipantModel::ParticipantModel(const std::shared_ptr<vorlane::Participant> &participant, QObject *parent)
    : QObject(parent)
    , m_participant(participant) {
    // A model made without a participant may be built on another thread; the destructor checks in
    // either case.
    if (m_participant)
        checkLibraryThread(QStringLiteral("ParticipantModel"));
}

ParticipantModel::~ParticipantModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
}

std::shared_ptr<const vorlane::Address> ParticipantModel::getAddress() const {
    return m_participant ? m_participant->getAddress() : nullptr;
}
