// Runs the Qt Quick tests of the main layout (folder given with -input) under a started application object that
// talks to the in-process fake of the maker's servers, its SIP line served on the switchboard.
#include "app/App.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/quick/AppQuickTestRun.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    return AppQuickTestRun::run(argc, argv, "mainlayout", [](App &app) {
        BusinessFake *fake = BusinessFake::startForApplication(&app);
        MainLayoutTestBackend::useFake(fake);
        return fake != nullptr;
    });
}
