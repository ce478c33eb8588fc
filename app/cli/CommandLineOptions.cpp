/*
 * Defines the command-line options and answers help and version requests before the program proper
 * starts. answerInformationRequest() first scans the raw arguments and builds a short-lived
 * QCoreApplication only on a match; translators must then be installed before addTo(), which
 * fetches its texts at the moment it is called.
 */
#include "app/cli/CommandLineOptions.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <cstdio>
#include <cstring>

#include "framework/base/BuildInfo.hpp"

namespace {

const char *const kContext = "App";

QString text(const char *id) {
    return QCoreApplication::translate(kContext, id);
}

// Compares whole arguments, case included, and skips the program name at index 0. Combined short
// options such as "-hv" are therefore not found.
bool hasArgument(int argc, char *argv[], std::initializer_list<const char *> names) {
    for (int i = 1; i < argc; ++i)
        for (const char *name : names)
            if (std::strcmp(argv[i], name) == 0)
                return true;
    return false;
}

// The English texts, and the system's language over them when it has a catalogue.
void installTranslators(QCoreApplication &application) {
    // Qt searches the translator installed last first, so English has to go in before the system's
    // language to act as the fallback for texts that one lacks.
    auto *english = new QTranslator(&application);
    if (english->load(QLocale(QLocale::English).name(), QStringLiteral(":/data/languages/")))
        QCoreApplication::installTranslator(english);
    const QLocale system(QLocale::system().name());
    if (system.language() == QLocale::English)
        return;
    auto *local = new QTranslator(&application);
    if (local->load(system.name(), QStringLiteral(":/data/languages/")))
        QCoreApplication::installTranslator(local);
}

} // namespace

void CommandLineOptions::addTo(QCommandLineParser &parser) {
    QCommandLineOption toast(QStringLiteral("ToastActivated"));
    toast.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(toast);
    parser.setApplicationDescription(text("application_description"));
    parser.addPositionalArgument(
        QStringLiteral("command"),
        text("command_line_arg_order").replace(QStringLiteral("%1"), QStringLiteral("Zarnith")),
        QStringLiteral("[command]"));
    // Only fetch-config has a third text, the name of its value, and so expects a value; the
    // others are plain switches.
    parser.addOptions({
        {{QStringLiteral("h"), QStringLiteral("help")}, text("command_line_option_show_help")},
        {{QStringLiteral("v"), QStringLiteral("version")}, text("command_line_option_show_app_version")},
        {QStringLiteral("fetch-config"),
         text("command_line_option_config_to_fetch").replace(QStringLiteral("%1"), QStringLiteral("tolvar")),
         text("command_line_option_config_to_fetch_arg")},
        {QStringLiteral("minimized"), text("command_line_option_minimized")},
        {{QStringLiteral("V"), QStringLiteral("verbose")}, text("command_line_option_log_to_stdout")},
        {QStringLiteral("qt-logs-only"), text("command_line_option_print_app_logs_only")},
    });
}

int CommandLineOptions::answerInformationRequest(int &argc, char *argv[]) {
    // Most starts ask for neither: they build no application object here.
    if (!hasArgument(argc, argv, {"-h", "--help", "-v", "--version"}))
        return -1;
    // Qt keeps the reference to argc, hence the reference parameter. The object ends with this
    // function, which leaves room for the real application object, as only one may exist at a
    // time.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setApplicationVersion(BuildInfo::version());
    installTranslators(application);
    QCommandLineParser parser;
    addTo(parser);
    QStringList arguments = QCoreApplication::arguments();
    // With a single dash the parser would read the word as a row of one-letter options and refuse
    // it.
    static const QRegularExpression toastActivated(QStringLiteral("^-ToastActivated$"));
    arguments.replaceInStrings(toastActivated, QStringLiteral("--ToastActivated"));
    if (!parser.parse(arguments))
        return -1;
    QString answer;
    // Help wins when both are asked for. Neither is set when, for example, "-h" follows "--" and
    // counts as a positional argument.
    if (parser.isSet(QStringLiteral("help")))
        answer = parser.helpText();
    else if (parser.isSet(QStringLiteral("version")))
        answer =
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    else
        return -1;
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// Works on the raw arguments, so it needs no application object.
bool CommandLineOptions::asksVerbose(int argc, char *argv[]) {
    return hasArgument(argc, argv, {"-V", "--verbose"});
}
