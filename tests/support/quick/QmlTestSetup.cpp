#include "support/quick/QmlTestSetup.hpp"

#include <QQmlEngine>

#include "framework/DashRectangle.hpp"
#include "framework/RequestDialog.hpp"
#include "framework/Utils.hpp"

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Small tools and text helpers, registered as the application does.
    qmlRegisterSingletonType<Utils>("UtilsCpp", 1, 0, "UtilsCpp",
                                    [](QQmlEngine *qmlEngine, QJSEngine *) { return new Utils(qmlEngine); });
    qmlRegisterType<DashRectangle>("Vorlane", 1, 0, "DashRectangle");
    qmlRegisterUncreatableType<RequestDialog>("Vorlane", 1, 0, "RequestDialog", QStringLiteral("Uncreatable"));
}
