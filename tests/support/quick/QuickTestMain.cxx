// Runner of the Qt Quick tests of one folder (given with -input): the application's QML types are
// registered first, in a private home.
#include <QCoreApplication>
#include <QTranslator>

#include "framework/text/SystemLocale.hpp"
#include "support/quick/IsolatedQuickTestRun.hpp"

namespace {

void installCatalogue(const QString &name) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, QStringLiteral(":/data/languages/")))
        QCoreApplication::installTranslator(translator);
}

// As the application installs them: English, then the catalogue of the test's language (English unless the test
// names another) over it. The catalogues turn the views' text ids into texts.
void installCatalogues() {
    installCatalogue(QStringLiteral("en"));
    const QLocale language = SystemLocale::get();
    if (language.language() != QLocale::English)
        installCatalogue(language.name());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installCatalogues)

int main(int argc, char **argv) {
    return IsolatedQuickTestRun::run(argc, argv, "tolvar_qml_tests");
}
