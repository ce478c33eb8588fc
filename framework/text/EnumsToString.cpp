/*
 * Gives QML the texts of call directions and call statuses through stateless static methods.
 * Directions are translated, statuses are not.
 */
#include "framework/text/EnumsToString.hpp"

EnumsToString::EnumsToString(QObject *parent)
    : QObject(parent) {}

// Looked up at each call, so a text fetched earlier does not follow a later change of language.
QString EnumsToString::dirToString(VorlaneEnums::CallDir dir) {
    switch (dir) {
    case VorlaneEnums::CallDir::Outgoing:
        return QObject::tr("outgoing");
    case VorlaneEnums::CallDir::Incoming:
        return QObject::tr("incoming");
    }
    return QString();
}

// Each text repeats its key and stays the same in every language. There is no default case, so a
// number outside the enum reaches the empty string at the end.
QString EnumsToString::statusToString(VorlaneEnums::CallStatus status) {
    switch (status) {
    case VorlaneEnums::CallStatus::Success:
        return QStringLiteral("Success");
    case VorlaneEnums::CallStatus::Aborted:
        return QStringLiteral("Aborted");
    case VorlaneEnums::CallStatus::Missed:
        return QStringLiteral("Missed");
    case VorlaneEnums::CallStatus::Declined:
        return QStringLiteral("Declined");
    case VorlaneEnums::CallStatus::EarlyAborted:
        return QStringLiteral("EarlyAborted");
    case VorlaneEnums::CallStatus::AcceptedElsewhere:
        return QStringLiteral("AcceptedElsewhere");
    case VorlaneEnums::CallStatus::DeclinedElsewhere:
        return QStringLiteral("DeclinedElsewhere");
    }
    return QString();
}
