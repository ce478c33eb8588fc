pragma Singleton
import QtQuick

// Interface icon addresses. The application logic reads some of them by property name, so these names are fixed.
QtObject {
    property string logo: "image://internal/zarnith-app-icon.svg"
    property string phone: "image://internal/phone.svg"
    property string endCall: "image://internal/phone-disconnect.svg"

    property string presenceOnline: "image://internal/presence_online.svg"
    property string presenceAway: "image://internal/presence_away.svg"
    property string presenceBusy: "image://internal/presence_busy.svg"
    property string presenceDoNotDisturb: "image://internal/presence_do_not_disturb.svg"
    property string presenceOffline: "image://internal/presence_offline.svg"

    property string registrationDeactivated: "image://internal/registration_deactivated.svg"
    property string registrationProgress: "image://internal/registration_progress.svg"
    property string registrationError: "image://internal/registration_error.svg"
}
