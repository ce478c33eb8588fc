#pragma once

#include <QLocale>

// The system's locale as the application takes it for its language and its formats: the locale named by the
// environment variable TOLVAR_LOCALE (e.g. "de_DE") when it is set, else QLocale::system(). The variable lets a
// run choose the language without a change of the C library's locale: the test harness sets it to English, so
// that a test states the language of the texts it checks, whatever the machine's own.
class SystemLocale {
public:
    [[nodiscard]] static QLocale get();
};
