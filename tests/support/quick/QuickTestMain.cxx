// Runner of the Qt Quick tests of one folder (given with -input): the application's QML types are
// registered first, in a private home.
#include <QCoreApplication>
#include <QTranslator>

#include "support/quick/IsolatedQuickTestRun.hpp"

namespace {

// English, as the application installs it by default: the catalogue turns the views' text ids into texts.
void installEnglishCatalogue() {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("en"), QStringLiteral(":/data/languages/")))
        QCoreApplication::installTranslator(translator);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglishCatalogue)

int main(int argc, char **argv) {
    return IsolatedQuickTestRun::run(argc, argv, "tolvar_qml_tests");
}
