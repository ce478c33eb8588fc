// Runner of the Qt Quick tests of one folder (given with -input): the application's QML types are
// registered first, in a private home.
#include <QtQuickTest>

#include "support/TestHome.hpp"
#include "support/quick/QmlTestSetup.hpp"

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tolvar_qml_tests", nullptr, &setup);
}
