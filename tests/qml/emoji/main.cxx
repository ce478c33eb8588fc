// Runs the Qt Quick tests of the emoji picker's catalogue (folder given with -input) with the catalogue and
// pictures the build generates registered, as the application registers them at start.
#include "framework/provider/EmojiResource.hpp"
#include "support/EmojiTestPaths.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

int main(int argc, char **argv) {
    if (!EmojiResource::registerFile(QStringLiteral(TOLVAR_EMOJI_RESOURCE_FILE)))
        return 1;
    return IsolatedQuickTestRun::run(argc, argv, "tolvar_qml_tests");
}
