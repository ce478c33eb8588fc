#pragma once

#include <QSet>
#include <QString>
#include <QTranslator>

// The application's translator; reports text ids of the program's QML files that have no translation.
class DefaultTranslatorCore : public QTranslator {
    Q_OBJECT
public:
    explicit DefaultTranslatorCore(QObject *parent = nullptr);
    ~DefaultTranslatorCore() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

    // Base names of the QML files in the resources: the translation contexts of the views.
    [[nodiscard]] const QSet<QString> &getKnownContexts() const;

private:
    QSet<QString> m_contexts;
};
