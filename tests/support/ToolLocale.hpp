#pragma once

class QProcess;
class QProcessEnvironment;

// A tool whose output a test reads (a daemon's start line, a checker's report) speaks the C locale's messages,
// whatever the language of the machine: the test reads the tool's words, which its translations would change.
class ToolLocale {
public:
    // The process's environment with LC_ALL=C.UTF-8 and no LANGUAGE.
    static void apply(QProcessEnvironment &environment);
    // Gives the process the system's environment so changed, unless it has an environment of its own, which is
    // changed so.
    static void apply(QProcess &process);
};
