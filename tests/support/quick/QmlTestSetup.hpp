#pragma once

#include <QObject>

class QQmlEngine;

// Registers what the QML under test imports before each test file is loaded, and fails a test on an
// unexpected critical message (UnexpectedMessageLogger).
class QmlTestSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    bool m_loggerInstalled = false;
};
