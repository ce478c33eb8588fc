#include "core/translator/DefaultTranslatorCore.hpp"

#include <algorithm>

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// File-selector folders: their files vary a view, they are not views of their own.
constexpr const char *kSelectorFolders[] = {"+linux", "+mac", "+windows", "+custom", "+5.9"};
// The application's asset folders (pictures, emoji, fonts, sounds, licences) hold thousands of files and no view;
// walking them took a tenth of a second of every start.
constexpr const char *kAssetFolders[] = {":/data", ":/font"};
} // namespace

DefaultTranslatorCore::DefaultTranslatorCore(QObject *parent)
    : QTranslator(parent) {
    const auto addView = [this](const QFileInfo &info) {
        if (info.suffix() != QLatin1String("qml"))
            return;
        const QString folder = info.absolutePath();
        bool skipped = folder.startsWith(QLatin1String(":/QtQuick"));
        for (const char *selector : kSelectorFolders)
            skipped = skipped || folder.contains(QLatin1String(selector));
        if (!skipped)
            m_contexts.insert(info.baseName());
    };
    const QStringList views{QStringLiteral("*.qml")};
    for (const QFileInfo &top : QDir(QStringLiteral(":")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (!top.isDir()) {
            addView(top);
            continue;
        }
        if (std::any_of(std::begin(kAssetFolders), std::end(kAssetFolders),
                        [&](const char *asset) { return top.absoluteFilePath() == QLatin1String(asset); }))
            continue;
        QDirIterator it(top.absoluteFilePath(), views, QDir::Files | QDir::CaseSensitive, QDirIterator::Subdirectories);
        while (it.hasNext())
            addView(QFileInfo(it.next()));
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
