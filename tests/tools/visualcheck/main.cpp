// Visual checks: opens a gallery page or runs a scenario of the real application, and writes a PNG of the
// window. Fails on any QML warning, on a missing window and on a blank picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

#include "ScenarioNotes.hpp"
#include "Scenarios.hpp"
#include "Timeline.hpp"
#include "VisualCheck.hpp"
#include "desktop/webengine/WebEngineSetup.hpp"
#include "support/TestCertificates.hpp"
#include "support/TestHome.hpp"
#include "support/quick/GalleryLoader.hpp"

#include <vorlane/Switchboard.hpp>

namespace {

int reportWarnings(int result) {
    const QStringList warnings = VisualCheck::qmlWarnings();
    for (const QString &warning : warnings)
        std::fprintf(stderr, "QML warning: %s\n", qPrintable(warning));
    return warnings.isEmpty() ? result : (result ? result : 1);
}

int runGallery(int argc, char *argv[], const GalleryLoader::Options &options, const QString &screenshot) {
    QApplication app(argc, argv);
    TestHome::shareEffectShaders();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    if (options.mirrored)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    VisualCheck::watchQmlWarnings();
    GalleryLoader loader;
    QQuickWindow *window = loader.open(options);
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return reportWarnings(1);
    }
    return reportWarnings(VisualCheck::grabTo(window, screenshot) ? 0 : 1);
}

} // namespace

// Starts the tool again with the environment its pictures need, which the libraries read as they load, before main:
// - the system locale, which their logging set-up reads: a scenario's language takes effect by starting again with the
//   locale environment of that language;
// - the seed of Qt's hashes (unless one is given): the text's glyphs take their places in the glyph cache's texture in
//   the order of a hash, which Qt seeds anew in each process, and the texture's filtering then shades their edges a
//   level or two apart from run to run.
static void restartInSteadyEnvironment(int argc, char *argv[]) {
    QByteArray language;
    bool scenario = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        scenario = scenario || argument == "--scenario" || argument.startsWith("--scenario=");
        if (argument == "--lang" && i + 1 < argc)
            language = argv[i + 1];
        else if (argument.startsWith("--lang="))
            language = argument.mid(7);
    }
    bool again = false;
    if (!qEnvironmentVariableIsSet("QT_HASH_SEED")) {
        qputenv("QT_HASH_SEED", "0");
        again = true;
    }
    const QByteArray locale = language + ".UTF-8";
    if (scenario && !language.isEmpty() && qgetenv("LC_ALL") != locale) {
        qputenv("LC_ALL", locale);
        qputenv("LANG", locale);
        qputenv("LANGUAGE", language);
        qputenv("TOLVAR_LOCALE", language);
        again = true;
    }
    if (!again)
        return;
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr, "Could not start again in a steady environment\n");
}

int main(int argc, char *argv[]) {
    restartInSteadyEnvironment(argc, argv);
    // Nothing of the user's own folders is read or written (the QML engine caches its compiled pages there).
    if (TestHome::isolate().isEmpty()) {
        std::fprintf(stderr, "Could not make a private home folder\n");
        return 1;
    }
    // Every business scenario starts the same fake servers: their certificates are made once per test run, not per
    // process.
    TestCertificates::shareBetweenProcesses();
    // The scenarios' peers and the application meet on the in-process switchboard.
    qputenv(vorlane::Switchboard::kDefaultNetworkVariable, "switchboard");
    // The application's web engine, as its own main installs it.
    desktop::WebEngineSetup::install();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a PNG of a gallery page or of an application scenario."));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Gallery page to open."),
                                  QStringLiteral("name"));
    const QCommandLineOption scenario(QStringLiteral("scenario"), QStringLiteral("Application scenario to run."),
                                      QStringLiteral("name"));
    const QCommandLineOption window(QStringLiteral("window"), QStringLiteral("Window a scenario grabs (main)."),
                                    QStringLiteral("name"), QStringLiteral("main"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("PNG file to write."),
                                        QStringLiteral("file"));
    const QCommandLineOption mirrored(QStringLiteral("mirrored"), QStringLiteral("Lay out right to left."));
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Interface language (de, en, fr)."),
                                      QStringLiteral("code"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed file applied to the stand-in before the window opens."),
                                  QStringLiteral("file"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Page or component opened inside the main window."),
                                  QStringLiteral("name"));
    const QCommandLineOption openProperties(QStringLiteral("open-properties"),
                                            QStringLiteral("JSON object of properties of the opened view."),
                                            QStringLiteral("json"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lists the pages and scenarios."));
    parser.addOptions({page, scenario, window, screenshot, mirrored, language, seed, open, openProperties, list});
    parser.addHelpOption();
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.isSet(list)) {
        // Markdown, as docs/visual-checks.md holds it.
        std::printf("Pages (`--page <Name>`): %s.\n\nScenarios (`--scenario <name>`):\n\n",
                    qPrintable(GalleryLoader::pageNames().join(QStringLiteral(", "))));
        for (const QString &name : Scenarios::names()) {
            const QString note = scenarioNote(name);
            std::printf("- `%s`%s\n", qPrintable(name), note.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + note));
        }
        return 0;
    }
    if (parser.isSet(page) == parser.isSet(scenario)) {
        std::fprintf(stderr, "Give either --page or --scenario\n");
        return 2;
    }
    if (parser.isSet(page)) {
        GalleryLoader::Options options;
        options.page = parser.value(page);
        options.mirrored = parser.isSet(mirrored);
        options.language = parser.value(language);
        options.showcase = true;
        const QString file =
            parser.isSet(screenshot) ? parser.value(screenshot) : options.page + QStringLiteral(".png");
        return runGallery(argc, argv, options, file);
    }
    Scenarios::Options options;
    options.scenario = parser.value(scenario);
    options.window = parser.value(window);
    options.mirrored = parser.isSet(mirrored);
    options.language = parser.value(language);
    // The application changes the working folder: a seed file is found from where the tool started.
    if (parser.isSet(seed))
        options.seed = parser.value(seed).startsWith(QLatin1Char(':'))
                           ? parser.value(seed)
                           : QFileInfo(parser.value(seed)).absoluteFilePath();
    options.open = parser.value(open);
    if (parser.isSet(openProperties)) {
        const QJsonDocument properties = QJsonDocument::fromJson(parser.value(openProperties).toUtf8());
        if (!properties.isObject()) {
            std::fprintf(stderr, "--open-properties takes a JSON object\n");
            return 2;
        }
        options.openProperties = properties.object().toVariantMap();
    }
    options.screenshot =
        parser.isSet(screenshot) ? parser.value(screenshot) : options.scenario + QStringLiteral(".png");
    const int result = Scenarios::run(argc, argv, options);
    Timeline::mark("application gone");
    return reportWarnings(result);
}
