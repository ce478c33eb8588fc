#pragma once

#include <memory>

#include <QObject>

#include "support/quick/QmlTestSetup.hpp"

class QQmlEngine;
class ScriptsTestHelper;

// The setup of the script library's Qt Quick tests: that of every Qt Quick test, and the context property
// "scriptsTestHelper".
class ScriptsTestSetup : public QObject {
    Q_OBJECT
public:
    ScriptsTestSetup();
    ~ScriptsTestSetup() override;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QmlTestSetup m_setup;
    // Made with the first engine, once the application object exists.
    std::unique_ptr<ScriptsTestHelper> m_helper;
};
