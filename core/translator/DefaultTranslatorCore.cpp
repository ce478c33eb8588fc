#include "core/translator/DefaultTranslatorCore.hpp"

#include <QDebug>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// File-selector folders: their files vary a view, they are not views of their own.
constexpr const char *kSelectorFolders[] = {"+linux", "+mac", "+windows", "+custom", "+5.9"};
} // namespace

DefaultTranslatorCore::DefaultTranslatorCore(QObject *parent)
    : QTranslator(parent) {
    QDirIterator it(QStringLiteral(":"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.suffix() != QLatin1String("qml"))
            continue;
        const QString folder = info.absolutePath();
        bool skipped = folder.startsWith(QLatin1String(":/QtQuick"));
        for (const char *selector : kSelectorFolders)
            skipped = skipped || folder.contains(QLatin1String(selector));
        if (!skipped)
            m_contexts.insert(info.baseName());
    }
}

DefaultTranslatorCore::~DefaultTranslatorCore() = default;

const QSet<QString> &DefaultTranslatorCore::getKnownContexts() const {
    return m_contexts;
}

QString DefaultTranslatorCore::translate(const char *context, const char *sourceText, const char *disambiguation,
                                         int n) const {
    if (!context)
        return {};
    // A null result lets Qt ask the next translator and finally show the source text.
    const QString translation = QTranslator::translate(context, sourceText, disambiguation, n);
    if (translation.isEmpty() && m_contexts.contains(QString::fromUtf8(context)))
        qDebug().noquote() << QStringLiteral("Unable to find a translation. (context=%1, label=%2, disambiguation=%3)")
                                  .arg(QString::fromUtf8(context), QString::fromUtf8(sourceText),
                                       QString::fromUtf8(disambiguation));
    return translation;
}
