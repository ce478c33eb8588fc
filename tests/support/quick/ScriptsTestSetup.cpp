/*
 * Runs the common setup first, then publishes one helper, shared by all engines of the run.
 */
#include "support/quick/ScriptsTestSetup.hpp"

#include <QQmlContext>
#include <QQmlEngine>

#include "support/quick/ScriptsTestHelper.hpp"

// Defined here, where ScriptsTestHelper is a complete type, as std::unique_ptr needs to delete it.
ScriptsTestSetup::ScriptsTestSetup() = default;
ScriptsTestSetup::~ScriptsTestSetup() = default;

void ScriptsTestSetup::qmlEngineAvailable(QQmlEngine *engine) {
    m_setup.qmlEngineAvailable(engine);
    if (!m_helper)
        m_helper = std::make_unique<ScriptsTestHelper>();
    engine->rootContext()->setContextProperty(QStringLiteral("scriptsTestHelper"), m_helper.get());
}
