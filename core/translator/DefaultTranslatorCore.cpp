#include "core/translator/DefaultTranslatorCore.hpp"

DefaultTranslatorCore::DefaultTranslatorCore(QObject *parent) : QTranslator(parent) {}

QString DefaultTranslatorCore::translate(const char *context, const char *sourceText, const char *disambiguation,
                                         int n) const {
    return QTranslator::translate(context, sourceText, disambiguation, n);
}
