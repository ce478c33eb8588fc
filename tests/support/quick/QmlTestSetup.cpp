#include "support/quick/QmlTestSetup.hpp"

#include <QQmlEngine>

#include "core/setting/SettingsCore.hpp"
#include "framework/Constants.hpp"
#include "framework/DashRectangle.hpp"
#include "framework/EnumsToString.hpp"
#include "framework/RequestDialog.hpp"
#include "framework/Utils.hpp"
#include "framework/VorlaneEnums.hpp"
#include "support/UnexpectedMessageLogger.hpp"
#include "support/quick/ImageTestHelper.hpp"
#include "support/quick/SettingsTestBackend.hpp"

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    // Once per run: Qt Quick Test has read its command line by now and keeps its loggers to the end.
    if (!m_loggerInstalled) {
        UnexpectedMessageLogger::install();
        m_loggerInstalled = true;
    }
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    ImageTestHelper::registerImageProviders(engine);

    // Small tools and text helpers, registered as the application does.
    qmlRegisterSingletonType<Utils>("UtilsCpp", 1, 0, "UtilsCpp",
                                    [](QQmlEngine *qmlEngine, QJSEngine *) { return new Utils(qmlEngine); });
    qmlRegisterType<DashRectangle>("Vorlane", 1, 0, "DashRectangle");
    qmlRegisterUncreatableType<RequestDialog>("Vorlane", 1, 0, "RequestDialog", QStringLiteral("Uncreatable"));

    // Framework singletons and enums.
    VorlaneEnums::registerTypes();
    qmlRegisterSingletonType<Constants>("ConstantsCpp", 1, 0, "ConstantsCpp",
                                        [](QQmlEngine *, QJSEngine *) -> QObject * { return new Constants(); });
    qmlRegisterSingletonType<EnumsToString>("EnumsToStringCpp", 1, 0, "EnumsToStringCpp",
                                            [](QQmlEngine *, QJSEngine *) -> QObject * { return new EnumsToString(); });

    // The settings singleton as the application registers it, made on first use (see SettingsTestBackend).
    qmlRegisterSingletonType<SettingsCore>("SettingsCpp", 1, 0, "SettingsCpp",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * {
                                               SettingsCore *settings = SettingsTestBackend::instance()->settings();
                                               QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
                                               return settings;
                                           });
    qmlRegisterSingletonType<SettingsTestBackend>("SettingsTest", 1, 0, "SettingsTest",
                                                  [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                      SettingsTestBackend *backend = SettingsTestBackend::instance();
                                                      QQmlEngine::setObjectOwnership(backend, QQmlEngine::CppOwnership);
                                                      return backend;
                                                  });
}
