#include "support/quick/QmlTestSetup.hpp"

#include <QQmlEngine>

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
}
