#pragma once

#include <QObject>

class QQmlEngine;

// Registers what the QML under test imports before each test file is loaded.
class QmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
};
