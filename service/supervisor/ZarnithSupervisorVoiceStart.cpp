// Starting and stopping the supervisor's voice session: the checks, the device probe and the ticket.
#include <QPointer>
#include <QUuid>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

// Goes from checks to device probe to ticket to `open`, with `m_voiceStarting` set from the probe
// until the attempt settles. The callbacks capture the context, consent and voice epochs of this
// start, so an answer can be matched against the state it was asked in.
void ZarnithSupervisor::startVoice() {
    if (m_batch.isBusy() || !canRequest(false))
        return;
    if (!m_visible || !voiceTicket || m_callActive || m_transfer->isSelected()) {
        setError(QStringLiteral("End your phone call or finish the selected file before starting voice."),
                 GeneralError);
        return;
    }
    // A new number per start makes the callbacks of an earlier start stale.
    const quint64 voiceEpoch = ++m_voiceEpoch;
    m_voiceStarting = true;
    emit changed();
    const quint64 contextEpoch = m_context.epoch();
    const quint64 consentEpoch = m_consentEpoch;
    const QPointer<ZarnithSupervisor> self(this);
    // Dereferences `self` unchecked, so both callbacks test the pointer before calling it.
    const auto mayOpen = [self, consentEpoch] {
        return self->m_consent && self->m_consentEpoch == consentEpoch && self->m_visible && !self->m_callActive;
    };
    const auto answered = [self, contextEpoch, voiceEpoch, mayOpen](int status, const QJsonObject &session,
                                                                    const QString &accessToken) {
        // A stale answer leaves `m_voiceStarting` alone, because the flag may by now belong to a
        // newer start.
        if (!self || self->m_context.epoch() != contextEpoch || self->m_voiceEpoch != voiceEpoch)
            return;
        self->m_voiceStarting = false;
        emit self->changed();
        // Consent withdrawn, the page hidden or a call begun while the ticket was under way ends
        // the start quietly, without an error text.
        if (!mayOpen())
            return;
        if (status >= 200 && status <= 299) {
            // The hosts go in before `open`, as they decide which ticket replies may open a
            // session.
            self->m_voice->setApiHosts(self->portalHosts);
            self->m_voice->open(self->m_context.apiBase(), accessToken, session);
        } else {
            self->setError(QStringLiteral("Voice could not connect. Tap the microphone to try again."), GeneralError);
        }
    };
    probeVoiceDevices([self, contextEpoch, voiceEpoch, mayOpen, answered](bool ok) {
        if (!self || self->m_context.epoch() != contextEpoch || self->m_voiceEpoch != voiceEpoch)
            return;
        if (ok && mayOpen()) {
            const QJsonObject body{
                {QStringLiteral("conversationId"), self->m_conversationId},
                {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                {QStringLiteral("locale"), QStringLiteral("en-US")}};
            self->voiceTicket(body, answered);
            return;
        }
        self->m_voiceStarting = false;
        self->setError(QStringLiteral("A microphone is required for voice. Check your system microphone settings."),
                       GeneralError);
    });
}

void ZarnithSupervisor::stopVoice() {
    stopVoiceSession();
    emit changed();
}
