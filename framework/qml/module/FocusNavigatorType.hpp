#pragma once

#include <QtQml/qqml.h>

#include <QQmlContext>
#include <QQmlEngine>

#include "framework/qml/FocusNavigator.hpp"

// Module "CustomControls": the singleton FocusNavigator, the engine's one navigator (its root context's
// "FocusNavigator" when the application or the test setup has set one, a new one otherwise).
struct FocusNavigatorType {
    Q_GADGET
    QML_FOREIGN(FocusNavigator)
    QML_NAMED_ELEMENT(FocusNavigator)
    QML_SINGLETON
public:
    static FocusNavigator *create(QQmlEngine *engine, QJSEngine *) {
        const QVariant set = engine->rootContext()->contextProperty(QStringLiteral("FocusNavigator"));
        if (auto *navigator = qobject_cast<FocusNavigator *>(set.value<QObject *>())) {
            QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
            return navigator;
        }
        return new FocusNavigator(engine);
    }
};
