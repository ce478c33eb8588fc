// Runs the Qt Quick tests of the business service singleton in a private data folder and settings.
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "support/TestEnvironment.hpp"
#include "support/quick/QmlTestSetup.hpp"

int main(int argc, char *argv[]) {
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "service", QUICK_TEST_SOURCE_DIR, &setup);
}
