// Runs the Qt Quick tests of the emoji picker's catalogue (folder given with -input) with the catalogue and
// pictures the build generates registered, as the application registers them at start.
#include <QtQuickTest>

#include "framework/provider/EmojiResource.hpp"
#include "support/EmojiTestPaths.hpp"
#include "support/TestHome.hpp"
#include "support/quick/QmlTestSetup.hpp"

int main(int argc, char **argv) {
    if (TestHome::isolate().isEmpty())
        return 1;
    if (!EmojiResource::registerFile(QStringLiteral(TOLVAR_EMOJI_RESOURCE_FILE)))
        return 1;
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "tolvar_qml_tests", nullptr, &setup);
}
