// Runs the Qt Quick tests of the call-history detail (folder given with -input) under a started application object
// whose business service talks to the in-process fake of the maker's servers.
#include "app/App.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestHome.hpp"
#include "support/business/BusinessFake.hpp"
#include "support/quick/AppQuickTestRun.hpp"
#include "support/quick/MainLayoutTestBackend.hpp"
#include "support/quick/MessagingTestBackend.hpp"

int main(int argc, char *argv[]) {
    if (TestHome::isolate().isEmpty())
        return 1;
    TestEnvironment env;
    qputenv("XDG_RUNTIME_DIR", (env.dataDir() + QStringLiteral("/runtime")).toUtf8());
    return AppQuickTestRun::run(argc, argv, "calldetail", [](App &app) {
        BusinessFake *fake = BusinessFake::startForApplication(&app);
        if (!fake)
            return false;
        MainLayoutTestBackend::useFake(fake);
        MessagingTestBackend::useFake(fake);
        return true;
    });
}
