#include "support/quick/QmlTestSetup.hpp"

#include <QQmlContext>
#include <QQmlEngine>

#include "app/App.hpp"
#include "app/qml/QmlModules.hpp"
#include "core/setting/SettingsCore.hpp"
#include "core/setting/module/SettingsCppType.hpp"
#include "framework/qml/FocusNavigator.hpp"
#include "framework/qml/MaskedTextAccessibility.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "model/call/CallModel.hpp"
#include "support/TestHome.hpp"
#include "support/UnexpectedMessageLogger.hpp"
#include "support/quick/ImageTestHelper.hpp"
#include "support/quick/SettingsTestBackend.hpp"

void qml_register_types_SettingsTest();

namespace {
constexpr int kCallPollIntervalMs = 50;
} // namespace

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    // Once per run: Qt Quick Test has read its command line by now and keeps its loggers to the end.
    if (!m_loggerInstalled) {
        UnexpectedMessageLogger::install();
        m_loggerInstalled = true;
        TestHome::shareEffectShaders();
    }
    // The bundled faces, once, as the application registers them: the presets draw in their own weights. A running
    // application object registered them when it was made.
    static const bool fontsLoaded = [] {
        if (!App::getInstance())
            App::loadFonts();
        return true;
    }();
    Q_UNUSED(fontsLoaded);
    // A running call's duration and quality are read every 50 ms instead of every second: what a test waits for
    // after a call's first second shows at once.
    CallModel::setDurationInterval(kCallPollIntervalMs);
    // The application's modules as it loads them, and the test module "SettingsTest".
    QmlModules::link();
    [[maybe_unused]] volatile auto settingsTest = &qml_register_types_SettingsTest;
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    VorlaneEnums::registerMetaTypes();
    // Password fields speak to assistive technology as in the application.
    MaskedTextAccessibility::install();
    ImageTestHelper::registerImageProviders(engine);
    // The focus tracker, as the application publishes it.
    engine->rootContext()->setContextProperty(QStringLiteral("FocusNavigator"), new FocusNavigator(engine));
    // The product, maker and licence the application gives its views.
    QQmlContext *context = engine->rootContext();
    context->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Zarnith"));
    context->setContextProperty(QStringLiteral("applicationVendor"), QStringLiteral("Tolvar"));
    context->setContextProperty(QStringLiteral("applicationLicence"), QStringLiteral("GPLv3"));
    context->setContextProperty(QStringLiteral("applicationLicenceUrl"),
                                QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"));
    context->setContextProperty(QStringLiteral("copyrightRangeDate"), QStringLiteral("2024-2026"));

    // The settings singleton: the application's under a running application object, else the test backend's
    // settings object, made on first use.
    SettingsCppType::setProvider([]() -> SettingsCore * {
        if (App *app = App::getInstance())
            if (auto settings = app->getSettings())
                return settings.get();
        return SettingsTestBackend::instance()->settings();
    });
}
