// Runner of the Qt Quick tests of one folder: the application's QML types are registered first.
#include <QQmlEngine>
#include <QtQuickTest>

#include "support/quick/QmlTestSetup.hpp"

QUICK_TEST_MAIN_WITH_SETUP(tolvar_qml_tests, QmlTestSetup)
