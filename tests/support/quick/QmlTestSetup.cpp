#include "support/quick/QmlTestSetup.hpp"

#include <QQmlEngine>

// Framework singletons and enums, registered as the application registers them.
#include "framework/Constants.hpp"
#include "framework/EnumsToString.hpp"
#include "framework/VorlaneEnums.hpp"

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));

    // Framework singletons and enums.
    VorlaneEnums::registerTypes();
    qmlRegisterSingletonType<Constants>("ConstantsCpp", 1, 0, "ConstantsCpp",
                                        [](QQmlEngine *, QJSEngine *) -> QObject * { return new Constants(); });
    qmlRegisterSingletonType<EnumsToString>("EnumsToStringCpp", 1, 0, "EnumsToStringCpp",
                                            [](QQmlEngine *, QJSEngine *) -> QObject * { return new EnumsToString(); });
}
