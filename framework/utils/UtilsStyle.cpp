/*
 * Resolves named colours and icons from two QML style files and maps presence and registration
 * states to them. A lookup goes from a state to a style name, then to a property of a style object
 * that styleInstance builds on first use, and last through toColor or toUrl to a typed value.
 * styleEngine supplies the QML engine for that build. A missing engine, an unreadable file or an
 * unknown name ends in an invalid colour or an empty URL, so callers have to accept those.
 */
#include "framework/utils/Utils.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlFile>
#include <QRegularExpression>
#include <QUrl>

#include "framework/qml/UiContext.hpp"
#include "framework/thread/Thread.hpp"

namespace {

// The application's engine; without an application object (tools, tests) an engine of our own, kept.
QQmlEngine *styleEngine() {
    if (UiContext *context = UiContext::get(); context && context->getEngine())
        return context->getEngine();
    // The engine belongs to the application object and is deleted with it; QPointer then turns
    // null, so a later application object gets a new engine instead of a dangling pointer.
    static QPointer<QQmlEngine> ownEngine;
    if (!ownEngine && QCoreApplication::instance()) {
        ownEngine = new QQmlEngine(QCoreApplication::instance());
        // Qt 6.4 does not look for modules under the resource prefix of qt_add_qml_module by default.
        ownEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    return ownEngine;
}

// An instance of a style file of its own, beside the QML singleton; created on first use and kept.
QObject *styleInstance(QPointer<QObject> &instance, const QString &url) {
    // QPointer clears itself when the object is deleted elsewhere, in which case the next call
    // builds it again. A failed build leaves it null too, so a later call tries again.
    if (instance)
        return instance;
    QQmlEngine *engine = styleEngine();
    if (!engine)
        return nullptr;
    // A singleton file cannot be instantiated as it stands: the same source is compiled without its pragma,
    // under a name of its own beside it, so the module's singleton declaration does not apply to it. In place
    // of the pragma it imports the module, so that the names it uses resolve to the module's singletons as in
    // the original (a directory import would see them as plain types).
    QFile file(QQmlFile::urlToLocalFileOrQrc(QUrl(url)));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << Utils::staticLogFormat().arg(QStringLiteral("Cannot read %1")).arg(url);
        return nullptr;
    }
    static const QRegularExpression singletonPragma(QStringLiteral(R"(^\s*pragma\s+Singleton\s*$)"),
                                                    QRegularExpression::MultilineOption);
    const QByteArray source =
        QString::fromUtf8(file.readAll()).replace(singletonPragma, QStringLiteral("import Vorlane")).toUtf8();
    QQmlComponent component(engine);
    // The made-up URL stays in the same directory, for example DefaultStyle.qml becomes
    // DefaultStyleInstance.qml, so relative paths in the source resolve as they do for the real
    // file.
    component.setData(source, QUrl(QString(url).replace(QStringLiteral(".qml"), QStringLiteral("Instance.qml"))));
    // create() returns null when the source has errors, and errorString then holds the reasons.
    // The object outlives the local component, which ends with this call.
    instance = component.create();
    if (!instance)
        qWarning().noquote()
            << Utils::staticLogFormat().arg(QStringLiteral("Cannot create %1: %2")).arg(url, component.errorString());
    return instance;
}

QObject *defaultStyle() {
    static QPointer<QObject> instance;
    return styleInstance(instance, QStringLiteral("qrc:/qt/qml/Vorlane/view/Style/DefaultStyle.qml"));
}

QObject *appIcons() {
    static QPointer<QObject> instance;
    return styleInstance(instance, QStringLiteral("qrc:/qt/qml/Vorlane/view/Style/AppIcons.qml"));
}

QColor toColor(const QVariant &value) {
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    // convert() changes the variant in place, so it works on a copy. A string such as "#ff0000"
    // converts; a property that does not exist arrives as an invalid variant and yields an invalid
    // QColor.
    QVariant converted = value;
    if (!value.isValid() || !converted.convert(QMetaType::fromType<QColor>()))
        return QColor();
    return converted.value<QColor>();
}

QUrl toUrl(const QVariant &value) {
    if (value.metaType().id() == QMetaType::QUrl)
        return value.toUrl();
    QVariant converted = value;
    if (!value.isValid() || !converted.convert(QMetaType::fromType<QUrl>()))
        return QUrl();
    return converted.toUrl();
}

struct PresenceStyle {
    const char *color;
    const char *backgroundColor;
    const char *icon;
};

// Style names of a presence; null for a value the table does not know.
const PresenceStyle *presenceStyle(VorlaneEnums::Presence presence) {
    // Undefined is a known value without an icon, unlike the null result for a value outside the
    // table. "transparent" is looked up as a property of the style file like the other names, not
    // parsed as a colour.
    static const PresenceStyle undefined{"transparent", "transparent", nullptr};
    static const PresenceStyle online{"account_status_green", "account_status_background_green", "presenceOnline"};
    static const PresenceStyle busy{"account_status_red", "account_status_background_red", "presenceBusy"};
    static const PresenceStyle doNotDisturb{"account_status_red", "account_status_background_red",
                                            "presenceDoNotDisturb"};
    static const PresenceStyle offline{"account_status_grey", "account_status_background_grey", "presenceOffline"};
    static const PresenceStyle away{"account_status_yellow", "account_status_background_yellow", "presenceAway"};
    // There is no default case, so a compiler that checks enum switches can point at a new
    // enumerator without a row.
    switch (presence) {
    case VorlaneEnums::Presence::Undefined:
        return &undefined;
    case VorlaneEnums::Presence::Online:
        return &online;
    case VorlaneEnums::Presence::Busy:
        return &busy;
    case VorlaneEnums::Presence::DoNotDisturb:
        return &doNotDisturb;
    case VorlaneEnums::Presence::Offline:
        return &offline;
    case VorlaneEnums::Presence::Away:
        return &away;
    }
    return nullptr;
}

} // namespace

QColor Utils::getDefaultStyleColor(const QString &name) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QColor __cdecl Utils::getDefaultStyleColor(const class QString &)")));
    QObject *style = defaultStyle();
    // Property names are looked up at run time, so a misspelt name gives an invalid colour and no
    // build error.
    return style ? toColor(style->property(name.toUtf8().constData())) : QColor();
}

QUrl Utils::getAppIcon(const QString &name) {
    QObject *icons = appIcons();
    return icons ? toUrl(icons->property(name.toUtf8().constData())) : QUrl();
}

QColor Utils::getPresenceColor(VorlaneEnums::Presence presence) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QColor __cdecl Utils::getPresenceColor(enum VorlaneEnums::Presence)")));
    const PresenceStyle *style = presenceStyle(presence);
    // An unknown presence gives a valid, fully transparent colour; a failed style lookup gives an
    // invalid one, so isValid() tells the two apart.
    return style ? getDefaultStyleColor(QLatin1String(style->color)) : QColor(0, 0, 0, 0);
}

QColor Utils::getPresenceBackgroundColor(VorlaneEnums::Presence presence) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QColor __cdecl Utils::getPresenceBackgroundColor(enum VorlaneEnums::Presence)")));
    const PresenceStyle *style = presenceStyle(presence);
    return style ? getDefaultStyleColor(QLatin1String(style->backgroundColor)) : QColor(0, 0, 0, 0);
}

QUrl Utils::getPresenceIcon(VorlaneEnums::Presence presence) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QUrl __cdecl Utils::getPresenceIcon(enum VorlaneEnums::Presence)")));
    const PresenceStyle *style = presenceStyle(presence);
    // Both tests are needed: the row is null for an unknown presence, and the icon is null for
    // Undefined.
    return style && style->icon ? getAppIcon(QLatin1String(style->icon)) : QUrl();
}

QString Utils::getPresenceStatus(VorlaneEnums::Presence presence) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QString __cdecl Utils::getPresenceStatus(enum VorlaneEnums::Presence)")));
    switch (presence) {
    case VorlaneEnums::Presence::Online:
        return tr("contact_presence_status_available");
    case VorlaneEnums::Presence::Busy:
        return tr("contact_presence_status_busy");
    case VorlaneEnums::Presence::DoNotDisturb:
        return tr("contact_presence_status_do_not_disturb");
    case VorlaneEnums::Presence::Offline:
        return tr("contact_presence_status_offline");
    case VorlaneEnums::Presence::Away:
        return tr("contact_presence_status_away");
    case VorlaneEnums::Presence::Undefined:
        break;
    }
    return QString();
}

QUrl Utils::getRegistrationStateIcon(VorlaneEnums::RegistrationState state) {
    checkMainThread(staticLogFormat().arg(
        QStringLiteral("class QUrl __cdecl Utils::getRegistrationStateIcon(enum VorlaneEnums::RegistrationState)")));
    switch (state) {
    case VorlaneEnums::RegistrationState::None:
    case VorlaneEnums::RegistrationState::Cleared:
        return getAppIcon(QStringLiteral("registrationDeactivated"));
    case VorlaneEnums::RegistrationState::Progress:
    case VorlaneEnums::RegistrationState::Refreshing:
        return getAppIcon(QStringLiteral("registrationProgress"));
    case VorlaneEnums::RegistrationState::Failed:
        return getAppIcon(QStringLiteral("registrationError"));
    // Ok has no icon of its own and yields an empty URL.
    case VorlaneEnums::RegistrationState::Ok:
        break;
    }
    return QUrl();
}
