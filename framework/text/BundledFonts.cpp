#include "framework/text/BundledFonts.hpp"

#include "framework/file/ResourceNames.hpp"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QResource>

namespace BundledFonts {

namespace {

// A face kept uncompressed in the resources is read where it lies: its pages load as the text needs them, instead
// of the whole file copied to the heap when added and again when first drawn.
int add(const QString &path) {
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    return QFontDatabase::addApplicationFont(path);
}

bool isFace(const QString &name) {
    return name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".otf"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".ttc"), Qt::CaseInsensitive);
}

// The names in a folder, sorted; a resource folder's from its tree alone, without a page of every face read.
QStringList entries(const QString &folder) {
    QStringList names = folder.startsWith(QLatin1Char(':'))
                            ? ResourceNames::children(folder)
                            : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

QList<Face> list(const QStringList &folders) {
    QList<Face> faces;
    for (const QString &folder : folders) {
        const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (const QString &name : entries(root)) {
            if (isFace(name)) {
                faces << Face{root + name, {}, {}};
                continue;
            }
            for (const QString &file : entries(root + name))
                if (isFace(file))
                    faces << Face{root + name + QLatin1Char('/') + file, name, QFileInfo(file).completeBaseName()};
        }
    }
    return faces;
}

Loaded load(const QList<Face> &faces, const SystemHas &systemHas) {
    // Every face is checked against the system before any is added, so that none is taken for the system's.
    QList<bool> own;
    for (const Face &face : faces)
        own << (!face.family.isEmpty() && !face.style.isEmpty() && systemHas && systemHas(face.family, face.style));
    Loaded loaded;
    for (qsizetype i = 0; i < faces.size(); ++i) {
        if (own.at(i)) {
            loaded.systemFaces << faces.at(i).path;
            continue;
        }
        const int id = add(faces.at(i).path);
        if (id >= 0)
            loaded.families << QFontDatabase::applicationFontFamilies(id);
    }
    loaded.families.removeDuplicates();
    return loaded;
}

SystemHas systemFaces() {
    auto styles = std::make_shared<QHash<QString, QStringList>>();
    return [styles](const QString &family, const QString &style) {
        auto it = styles->find(family);
        if (it == styles->end())
            it = styles->insert(family,
                                QFontDatabase::hasFamily(family) ? QFontDatabase::styles(family) : QStringList());
        return it->contains(style, Qt::CaseInsensitive);
    };
}

} // namespace BundledFonts
