#pragma once

class QCommandLineParser;

// The program's command-line options, shared by the running program and the answer to --help and --version.
class CommandLineOptions {
public:
    // Adds the options, the positional command and the description, in the texts of the installed translators.
    static void addTo(QCommandLineParser &parser);
    // When the command line asks for the help or the version: prints that text alone on standard output and returns
    // the exit code (0). Returns -1 otherwise, and for a command line the parser refuses, whose error the application
    // reports. Runs before the application object exists, so no instance lock or socket is ever made for it.
    [[nodiscard]] static int answerInformationRequest(int &argc, char *argv[]);
    // Whether the command line asks for every log line on the terminal.
    [[nodiscard]] static bool asksVerbose(int argc, char *argv[]);
};
