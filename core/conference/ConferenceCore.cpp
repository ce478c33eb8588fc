#include "core/conference/ConferenceCore.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/Conference.hpp>

QSharedPointer<ConferenceCore> ConferenceCore::create(const std::shared_ptr<vorlane::Conference> &conference) {
    QSharedPointer<ConferenceCore> core(new ConferenceCore(conference), &QObject::deleteLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        core->moveToThread(app->thread());
    return core;
}

ConferenceCore::ConferenceCore(const std::shared_ptr<vorlane::Conference> &conference) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    checkLibraryThread(QStringLiteral("ConferenceCore"));
    if (!conference)
        return;
    m_subject = Utils::fromCoreString(conference->getSubject());
    m_isRecording = conference->isRecording();
    if (const auto me = conference->getMe())
        m_me = ParticipantCore::create(me);
}

ConferenceCore::~ConferenceCore() = default;

ParticipantGui *ConferenceCore::getMeGui() const {
    return m_me ? new ParticipantGui(m_me) : nullptr;
}

void ConferenceCore::setSubject(const QString &subject) {
    checkMainThread(QStringLiteral("ConferenceCore::setSubject"));
    if (m_subject == subject)
        return;
    m_subject = subject;
    emit subjectChanged();
}

void ConferenceCore::setIsRecording(bool recording) {
    checkMainThread(QStringLiteral("ConferenceCore::setIsRecording"));
    if (m_isRecording == recording)
        return;
    m_isRecording = recording;
    emit isRecordingChanged();
}
