#include "core/translator/DefaultTranslatorCore.hpp"

#include "framework/file/ResourceNames.hpp"

#include <algorithm>

#include <QDebug>

namespace {
// File-selector folders: their files vary a view, they are not views of their own.
constexpr const char *kSelectorFolders[] = {"+linux", "+mac", "+windows", "+custom", "+5.9"};
// The application's asset folders (pictures, emoji, fonts, sounds, licences) hold thousands of files and no view;
// walking them took a tenth of a second of every start.
constexpr const char *kAssetFolders[] = {":/data", ":/font"};

bool isViewFolder(const QString &folder) {
    if (folder.startsWith(QLatin1String(":/QtQuick")))
        return false;
    return std::none_of(std::begin(kSelectorFolders), std::end(kSelectorFolders),
                        [&](const char *selector) { return folder.contains(QLatin1String(selector)); });
}

// Adds the base names of the QML files under `folder`, reading the resources' names only: a file's information
// (QFileInfo, or QDirIterator's filters) reads the head of its data, so that listing the views mapped a page of
// every view's source at each start.
void addViews(const QString &folder, QSet<QString> &contexts) {
    const bool views = isViewFolder(folder);
    for (const QString &name : ResourceNames::children(folder)) {
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        if (name.endsWith(QLatin1String(".qml"))) {
            if (views)
                contexts.insert(name.left(name.indexOf(u'.')));
        } else if (std::none_of(std::begin(kAssetFolders), std::end(kAssetFolders),
                                [&](const char *asset) { return path == QLatin1String(asset); })) {
            addViews(path, contexts); // a file other than a view has no children
        }
    }
}
} // namespace

DefaultTranslatorCore::DefaultTranslatorCore(QObject *parent)
    : QTranslator(parent) {
    addViews(QStringLiteral(":/"), m_contexts);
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
