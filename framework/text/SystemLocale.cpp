#include "framework/text/SystemLocale.hpp"

QLocale SystemLocale::get() {
    const QString named = qEnvironmentVariable("TOLVAR_LOCALE");
    // The name with "_" between language and territory, as the catalogues are named.
    return QLocale(named.isEmpty() ? QLocale::system().name() : named);
}
