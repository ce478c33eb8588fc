/*
 * Turns the enums shared with QML into texts, into id and name maps, and into library values, and
 * reads presences and transports back from text. The functions keep no state between calls, and
 * the list variants just apply the single-value ones in order. Values outside an enum can arrive
 * through casts; they fall out of the switches here to an empty text, an empty map or a fallback
 * value.
 */
#include "framework/qml/VorlaneEnums.hpp"

#include <QDebug>
#include <QMetaEnum>

// Makes the types known to Qt by name at run time, which queued signals can depend on. Calling it
// again changes nothing, because a registered type keeps its id.
void VorlaneEnums::registerMetaTypes() {
    qRegisterMetaType<CallState>();
    qRegisterMetaType<CallStatus>();
    qRegisterMetaType<SecurityLevel>();
    qRegisterMetaType<ConferenceSecurityLevel>();
    qRegisterMetaType<ChatMessageState>();
    qRegisterMetaType<ChatRoomState>();
    qRegisterMetaType<ConferenceLayout>();
    qRegisterMetaType<ConferenceInfoState>();
    qRegisterMetaType<ConferenceSchedulerState>();
    qRegisterMetaType<EventLogType>();
    qRegisterMetaType<FriendCapability>();
    qRegisterMetaType<MediaEncryption>();
    qRegisterMetaType<ParticipantDeviceState>();
    qRegisterMetaType<PlaybackState>();
    qRegisterMetaType<RecorderState>();
    qRegisterMetaType<RegistrationState>();
    qRegisterMetaType<TunnelMode>();
    qRegisterMetaType<TransportType>();
    qRegisterMetaType<VideoSourceScreenSharingType>();
    qRegisterMetaType<Presence>();
}

QString VorlaneEnums::presenceToString(Presence presence) {
    // The text comes from the meta-object that moc generates, so renaming a key changes both this
    // text and what presenceFromString accepts. valueToKey gives null for a number without a key,
    // hence the test below.
    const char *key = QMetaEnum::fromType<Presence>().valueToKey(static_cast<int>(presence));
    return key ? QString::fromLatin1(key) : QString();
}

VorlaneEnums::Presence VorlaneEnums::presenceFromString(const QString &text) {
    bool ok = false;
    // The ok flag decides, since keyToValue reports failure as -1, which is no Presence value.
    // "Away" gives 5, while "away" gives Undefined, the same answer as for the text "Undefined".
    const int value = QMetaEnum::fromType<Presence>().keyToValue(text.toUtf8().constData(), &ok);
    return ok ? static_cast<Presence>(value) : Presence::Undefined;
}

// These four names are the ones transportFromString recognises, so a text made here reads back as
// the same value. Change both together.
QString VorlaneEnums::transportToString(TransportType type) {
    switch (type) {
    case TransportType::Udp:
        return QStringLiteral("UDP");
    case TransportType::Tcp:
        return QStringLiteral("TCP");
    case TransportType::Tls:
        return QStringLiteral("TLS");
    case TransportType::Dtls:
        return QStringLiteral("DTLS");
    }
    return QString();
}

// Only letter case is forgiven: "tls" becomes "TLS" and matches, but " tls" with a space is
// unknown. With current left at its default, an unknown name and "udp" both return Udp, and only
// ok and the warning tell them apart.
VorlaneEnums::TransportType VorlaneEnums::transportFromString(const QString &text, TransportType current, bool *ok) {
    const QString name = text.toUpper();
    TransportType result = current;
    bool known = true;
    if (name == QLatin1String("TCP"))
        result = TransportType::Tcp;
    else if (name == QLatin1String("UDP"))
        result = TransportType::Udp;
    else if (name == QLatin1String("TLS"))
        result = TransportType::Tls;
    else if (name == QLatin1String("DTLS"))
        result = TransportType::Dtls;
    else
        known = false;
    if (!known)
        qWarning().noquote() << "[VorlaneEnums] Unknown transport" << text << "- keeping" << transportToString(current);
    // Written on success and on failure alike, so the caller need not initialise it.
    if (ok)
        *ok = known;
    return result;
}

// The source texts are identifiers, looked up in the translation context "QObject". Without a
// catalogue entry tr returns its argument, and the user would read "message_state_idle" itself.
QString VorlaneEnums::chatMessageStateToString(ChatMessageState state) {
    switch (state) {
    case ChatMessageState::StateIdle:
        return QObject::tr("message_state_idle");
    case ChatMessageState::StateInProgress:
        return QObject::tr("message_state_in_progress");
    case ChatMessageState::StateDelivered:
        return QObject::tr("message_state_delivered");
    case ChatMessageState::StateNotDelivered:
        return QObject::tr("message_state_not_delivered");
    case ChatMessageState::StateFileTransferError:
        return QObject::tr("message_state_file_transfer_error");
    case ChatMessageState::StateFileTransferDone:
        return QObject::tr("message_state_file_transfer_done");
    case ChatMessageState::StateDeliveredToUser:
        return QObject::tr("message_state_delivered_to_user");
    case ChatMessageState::StateDisplayed:
        return QObject::tr("message_state_displayed");
    case ChatMessageState::StateFileTransferInProgress:
        return QObject::tr("message_state_file_transfer__in_progress");
    case ChatMessageState::StatePendingDelivery:
        return QObject::tr("message_state_pending_delivery");
    case ChatMessageState::StateFileTransferCancelling:
        return QObject::tr("message_state_file_transfer_cancelling");
    }
    return QString();
}

QString VorlaneEnums::securityLevelToString(ConferenceSecurityLevel level) {
    switch (level) {
    case ConferenceSecurityLevel::None:
        return QStringLiteral("None");
    case ConferenceSecurityLevel::PointToPoint:
        return QStringLiteral("Point to point");
    case ConferenceSecurityLevel::EndToEnd:
        return QStringLiteral("End to end");
    }
    return QString();
}

// The last branch takes AudioOnly and any value that is neither Grid nor ActiveSpeaker, so unlike
// mediaEncryptionToVariant this never returns an empty map.
QVariantMap VorlaneEnums::conferenceLayoutToVariant(ConferenceLayout layout) {
    QString name;
    if (layout == ConferenceLayout::Grid)
        name = QObject::tr("conference_layout_grid");
    else if (layout == ConferenceLayout::ActiveSpeaker)
        name = QObject::tr("conference_layout_active_speaker");
    else
        name = QObject::tr("conference_layout_audio_only");
    return {{QStringLiteral("id"), QVariant::fromValue(layout)}, {QStringLiteral("display_name"), name}};
}

QVariantList VorlaneEnums::conferenceLayoutsToVariant(const QList<ConferenceLayout> &layouts) {
    QVariantList result;
    for (const auto layout : layouts)
        result << conferenceLayoutToVariant(layout);
    return result;
}

QVariantMap VorlaneEnums::mediaEncryptionToVariant(MediaEncryption encryption) {
    QString name;
    switch (encryption) {
    case MediaEncryption::None:
        name = QObject::tr("media_encryption_none");
        break;
    case MediaEncryption::Srtp:
        name = QObject::tr("media_encryption_srtp");
        break;
    case MediaEncryption::Zrtp:
        // Zrtp is presented under the post-quantum text, so the label does not follow the name of
        // the key.
        name = QObject::tr("media_encryption_post_quantum");
        break;
    case MediaEncryption::Dtls:
        name = QObject::tr("media_encryption_dtls");
        break;
    default:
        return QVariantMap();
    }
    return {{QStringLiteral("id"), QVariant::fromValue(encryption)}, {QStringLiteral("display_name"), name}};
}

// An unknown value adds an empty map instead of being skipped, so the result has the length of the
// input and the same indexes.
QVariantList VorlaneEnums::mediaEncryptionsToVariant(const QList<MediaEncryption> &encryptions) {
    QVariantList result;
    for (const auto encryption : encryptions)
        result << mediaEncryptionToVariant(encryption);
    return result;
}

vorlane::ConferenceLayout VorlaneEnums::conferenceLayoutForLibrary(ConferenceLayout layout) {
    // AudioOnly (2) exists only on the application's side, and a plain cast would hand the library
    // a number outside its own layouts. The result no longer tells it from Grid, so the caller
    // must switch video off separately.
    if (layout == ConferenceLayout::AudioOnly)
        return vorlane::ConferenceLayout::Grid;
    return static_cast<vorlane::ConferenceLayout>(layout);
}

// Mapped case by case because QtMsgType is not ordered by severity: QtInfoMsg is 4, after
// QtFatalMsg at 3.
vorlane::LogLevel VorlaneEnums::logLevelForLibrary(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return vorlane::LogLevel::Debug;
    case QtWarningMsg:
        return vorlane::LogLevel::Warning;
    case QtCriticalMsg:
        return vorlane::LogLevel::Error;
    case QtFatalMsg:
        return vorlane::LogLevel::Fatal;
    case QtInfoMsg:
        return vorlane::LogLevel::Message;
    }
    return vorlane::LogLevel::Trace;
}
