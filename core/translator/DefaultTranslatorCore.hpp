#pragma once

#include <QTranslator>

// The application's translator; reports text ids of the interface that have no translation.
class DefaultTranslatorCore : public QTranslator {
    Q_OBJECT
public:
    explicit DefaultTranslatorCore(QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
