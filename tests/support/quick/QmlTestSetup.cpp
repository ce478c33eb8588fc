#include "support/quick/QmlTestSetup.hpp"

#include <QQmlEngine>

#include "support/quick/ImageTestHelper.hpp"

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    ImageTestHelper::registerImageProviders(engine);
}
