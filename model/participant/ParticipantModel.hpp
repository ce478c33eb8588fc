#pragma once

#include <QObject>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class Address;
class Participant;
} // namespace vorlane

// Library-thread model of one conference participant: keeps it and gives out its address.
class ParticipantModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantModel)
public:
    explicit ParticipantModel(const std::shared_ptr<vorlane::Participant> &participant, QObject *parent = nullptr);
    ~ParticipantModel() override;

    // Empty without a participant.
    [[nodiscard]] std::shared_ptr<const vorlane::Address> getAddress() const;
    [[nodiscard]] std::shared_ptr<vorlane::Participant> getParticipant() const { return m_participant; }

private:
    std::shared_ptr<vorlane::Participant> m_participant;
};
