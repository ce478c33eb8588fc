/*
 * Builds message contents for the chat views' QML tests without a conversation. Each builder fills
 * a vorlane::Content, then contentGui() wraps it in a core made on the library thread and returns
 * the gui object as a QVariant. The other two methods act on a meeting's core and read the
 * application's override cursor. The backend keeps no state between calls.
 */
#include "support/quick/ChatTextTestBackend.hpp"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTimeZone>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageContentGui.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "platform/vorlane/src/conference/MeetingCalendar.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>

namespace {

// The content object is made on the library thread, as for a message that arrived.
QVariant contentGui(const std::shared_ptr<vorlane::Content> &content) {
    // The lambda fills this local by reference and the check below reads it, so the code relies on
    // run() returning only after the lambda has finished.
    QSharedPointer<ChatMessageContentCore> core;
    LibraryThreadCalls::run([&] { core = ChatMessageContentCore::create(content, nullptr); });
    // Without a core the caller gets an invalid QVariant, which QML sees as undefined.
    if (!core)
        return {};
    auto *gui = new ChatMessageContentGui(core);
    // Nothing here keeps the pointer, so the engine's garbage collector has to delete the gui once
    // no script refers to it.
    QQmlEngine::setObjectOwnership(gui, QQmlEngine::JavaScriptOwnership);
    return QVariant::fromValue(gui);
}

} // namespace

ChatTextTestBackend *ChatTextTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new ChatTextTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

QVariant ChatTextTestBackend::textContent(const QString &text) const {
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("plain");
    content->setUtf8Text(text.toStdString());
    return contentGui(content);
}

QVariant ChatTextTestBackend::invitationContent(const QString &subject, const QVariantMap &meeting) const {
    const auto factory = vorlane::Factory::get();
    auto info = factory->createConferenceInfo();
    // The subject is lower-cased into the user part, so "Standup" gives conference-standup, and
    // subjects that differ only in case share one URI.
    info->setUri(factory->createAddress("sip:conference-" + subject.toLower().toStdString() + "@quickcalls.test"));
    info->setOrganizer(factory->createAddress("sip:dana@quickcalls.test"));
    info->setSubject(subject.toStdString());
    info->setDescription(meeting.value(QStringLiteral("description")).toString().toStdString());
    const QDateTime start = meeting.value(QStringLiteral("start")).toDateTime();
    // A missing or invalid start falls back to the current time. The value is in whole seconds, so
    // milliseconds are dropped.
    info->setDateTime((start.isValid() ? start : QDateTime::currentDateTime()).toSecsSinceEpoch());
    // The default of 60 applies only when the key is absent; a value that is no number gives 0.
    info->setDuration(meeting.value(QStringLiteral("minutes"), 60).toInt());
    std::list<std::shared_ptr<vorlane::ParticipantInfo>> participants;
    for (const QString &address : meeting.value(QStringLiteral("participants")).toStringList())
        participants.push_back(factory->createParticipantInfo(factory->createAddress(address.toStdString())));
    info->setParticipantInfos(participants);
    const QString state = meeting.value(QStringLiteral("state")).toString();
    // The scheduler numbers each new version of an invitation; a cancellation is one more.
    const int sequence = state == QLatin1String("new") || state.isEmpty() ? 0 : 1;
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("calendar");
    // "new" or no state gives sequence 0, "updated" gives 1, and "cancelled" gives 1 with the
    // cancel flag set. Any other text is treated like "updated".
    content->setUtf8Text(vorlane::meetingCalendar::compose(*info, sequence, state == QLatin1String("cancelled")));
    return contentGui(content);
}

void ChatTextTestBackend::setTimeZone(ConferenceInfoGui *meeting, const QString &zoneId) const {
    if (!meeting || !meeting->getCore())
        return;
    // The model is a local, so the pointer passed on is valid only until this method returns.
    TimeZoneModel zone{QTimeZone(zoneId.toUtf8())};
    meeting->getCore()->setTimeZoneModel(&zone);
}

int ChatTextTestBackend::overrideCursorShape() const {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // Qt's cursor shapes start at 0 (the arrow), so -1 cannot be mistaken for one.
    return cursor ? int(cursor->shape()) : -1;
}
