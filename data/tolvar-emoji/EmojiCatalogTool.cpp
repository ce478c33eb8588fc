// Build tool: writes the business views' emoji catalogue (catalog.json), one PNG picture per emoji rendered from
// the pinned Twemoji SVG artwork, the licence and source notes beside the pictures, and the resource list of it all.
//
//   tolvar_emoji_catalog_tool <node_modules> <attribution file> <output folder> <picture size>
//
// The output folder receives catalog.json, images/<code>.png, images/*.txt and tolvar-emoji.qrc (prefix
// "/data/tolvar-emoji"). Entries follow the emoji test order of emojibase-data; the component group is left out.
#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

namespace {
// main skips this group, which is why categoryOfGroup has no case for 2.
constexpr int kComponentGroup = 2;

// One row of the catalogue, for an emoji or one of its skin variants. The picture fields are
// filled in a later pass, after sorting.
struct Entry {
    QString emoji;
    QString name;
    QString category;
    // Stays 0 for an emoji that is not a skin variant.
    int tone = 0;
    // Text of the emoji a variant belongs to; an emoji that is no variant names itself.
    QString base;
    // Sort key only; it is not written to the catalogue.
    int order = 0;
    QString svg; // artwork file, empty when the set has none
    // Hexadecimal picture number and file name, empty exactly when svg is empty.
    QString code;
};

// Gives an empty string for group 2 and for any number outside 0 to 9.
QString categoryOfGroup(int group) {
    switch (group) {
    case 0:
        return QStringLiteral("Smileys & Emotion");
    case 1:
        return QStringLiteral("People & Body");
    case 3:
        return QStringLiteral("Animals & Nature");
    case 4:
        return QStringLiteral("Food & Drink");
    case 5:
        return QStringLiteral("Travel & Places");
    case 6:
        return QStringLiteral("Activities");
    case 7:
        return QStringLiteral("Objects");
    case 8:
        return QStringLiteral("Symbols");
    case 9:
        return QStringLiteral("Flags");
    default:
        return QString();
    }
}

// "1F44B-1F3FB" gives the two points 0x1F44B and 0x1F3FB, and an empty text gives an empty list.
QList<char32_t> codePoints(const QString &hexcode) {
    QList<char32_t> points;
    for (const QString &part : hexcode.split(u'-', Qt::SkipEmptyParts))
        points.append(part.toUInt(nullptr, 16));
    return points;
}

QString textOf(const QList<char32_t> &points) {
    return QString::fromUcs4(points.constData(), points.size());
}

// The fully qualified form: emojibase writes a single text-default code point without its U+FE0F.
QString qualifiedEmoji(const QJsonObject &item) {
    QList<char32_t> points = codePoints(item.value(u"hexcode").toString());
    // "2764" with type 0 becomes U+2764 U+FE0F, while sequences of several points stay as written.
    // A missing type also reads as 0.
    if (points.size() == 1 && item.value(u"type").toInt() == 0)
        points.append(0xFE0F);
    return textOf(points);
}

// A skin tone of one person, or of the first person of a mixed pair.
int toneOf(const QJsonObject &item) {
    const QJsonValue tone = item.value(u"tone");
    // A pair with the tones [1, 3] is filed under 1. A missing tone is no array and reads as 0.
    if (tone.isArray())
        return tone.toArray().first().toInt();
    return tone.toInt();
}

// QString::number writes lower-case digits without padding, so U+0023 U+FE0F U+20E3 becomes
// "23-fe0f-20e3".
QString artworkName(const QList<char32_t> &points) {
    QStringList parts;
    for (char32_t point : points)
        parts.append(QString::number(point, 16));
    return parts.join(u'-');
}

// Twemoji names a picture by its lower-case code points without leading zeros, mostly without U+FE0F.
QString findArtwork(const QDir &pictures, const QString &emoji) {
    QList<char32_t> points;
    for (char32_t point : emoji.toUcs4())
        points.append(point);
    QList<char32_t> plain = points;
    plain.removeAll(char32_t(0xFE0F));
    // The exact name is tried first, because some pictures keep the selector in their name. For
    // U+2764 U+FE0F the order is "2764-fe0f", then "2764". An empty result means the set has no
    // picture.
    for (const QString &name : {artworkName(points), artworkName(plain)}) {
        if (pictures.exists(name + QStringLiteral(".svg")))
            return pictures.filePath(name + QStringLiteral(".svg"));
    }
    return QString();
}

// The text itself and its forms without some or all of its variation selectors.
QStringList lookupForms(const QString &emoji) {
    const QList<uint> points = emoji.toUcs4();
    QList<int> selectors;
    for (int i = 0; i < points.size(); ++i) {
        if (points[i] == 0xFE0F)
            selectors.append(i);
    }
    QStringList forms;
    // One form for each subset of the selectors. The cap of 8 limits this to 256 forms; a ninth
    // selector is never dropped. Without selectors the single form is the text itself.
    const int combinations = 1 << std::min<qsizetype>(selectors.size(), 8);
    for (int mask = 0; mask < combinations; ++mask) {
        QList<char32_t> form;
        for (int i = 0; i < points.size(); ++i) {
            const qsizetype selector = selectors.indexOf(i);
            // Bit n of the mask drops the selector numbered n. With two selectors, masks 0 to 3
            // give the full text, then the text without the first, without the second, and without
            // both.
            if (selector < 0 || !(mask & (1 << selector)))
                form.append(points[i]);
        }
        forms.append(textOf(form));
    }
    return forms;
}

// A missing file and an empty one look the same to callers. main relies on this to stop on missing
// emoji data or an empty licence note.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves a file with the same content untouched, so that nothing built from it is built again.
bool writeFile(const QString &path, const QByteArray &data) {
    if (QFileInfo::exists(path) && readFile(path) == data)
        return true;
    // QSaveFile writes to a temporary file and replaces the target in commit, so an interrupted
    // run leaves the old file whole. A failed write makes commit return false, which is why write
    // is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

QString packageVersion(const QString &packageFolder) {
    return QJsonDocument::fromJson(readFile(packageFolder + QStringLiteral("/package.json")))
        .object()
        .value(u"version")
        .toString();
}

// Draws the artwork into a square of size by size pixels. An empty result means the SVG could not
// be loaded, and main stops on it.
QByteArray renderPicture(const QString &svg, int size) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QByteArray();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the background has to be cleared first.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Returns 1 so that main can report and leave in a single statement.
int fail(const QString &message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts too: one plus four arguments.
    if (args.size() != 5)
        return fail(QStringLiteral("usage: %1 <node_modules> <attribution> <output> <size>").arg(args.value(0)));
    const QString modules = args[1];
    const QString attribution = args[2];
    const QDir output(args[3]);
    // A text that is no number gives 0, which the check on size below rejects.
    const int size = args[4].toInt();
    const QString dataFolder = modules + QStringLiteral("/emojibase-data");
    const QString picturesFolder = modules + QStringLiteral("/@twemoji/svg");
    const QDir pictures(picturesFolder);

    const QJsonDocument data = QJsonDocument::fromJson(readFile(dataFolder + QStringLiteral("/en/data.json")));
    if (!data.isArray() || size <= 0)
        return fail(QStringLiteral("emoji data missing or size invalid"));

    QList<Entry> entries;
    for (const QJsonValue &value : data.array()) {
        const QJsonObject item = value.toObject();
        // Regional indicators and other parts without a group are no emoji of the test data.
        if (!item.contains(u"group") || item.value(u"group").toInt() == kComponentGroup)
            continue;
        Entry entry;
        entry.emoji = qualifiedEmoji(item);
        entry.name = item.value(u"label").toString();
        entry.category = categoryOfGroup(item.value(u"group").toInt());
        entry.base = entry.emoji;
        entry.order = item.value(u"order").toInt();
        entries.append(entry);
        // An emoji without skins yields an empty array, so the loop adds nothing.
        for (const QJsonValue &skinValue : item.value(u"skins").toArray()) {
            const QJsonObject skin = skinValue.toObject();
            Entry variant;
            variant.emoji = qualifiedEmoji(skin);
            variant.name = skin.value(u"label").toString();
            // Taken from the parent, so a variant always lands in the same category as its base.
            variant.category = entry.category;
            variant.tone = toneOf(skin);
            variant.base = entry.emoji;
            variant.order = skin.value(u"order").toInt();
            entries.append(variant);
        }
    }
    // Has to come before the numbering, since picture codes follow the position in this list.
    // Entries with equal order keep the order in which they were read.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });

    int pictureCount = 0;
    for (Entry &entry : entries) {
        entry.svg = findArtwork(pictures, entry.emoji);
        // Only entries with artwork use up a number, so the codes have no gaps. At least two
        // digits are written: 0 gives "00", 10 gives "0a" and 256 gives "100". An emoji added in
        // the middle shifts the codes after it.
        if (!entry.svg.isEmpty())
            entry.code = QStringLiteral("%1").arg(pictureCount++, 2, 16, QLatin1Char('0'));
    }

    const QString imagesFolder = output.filePath(QStringLiteral("images"));
    // Pictures of an earlier run stay: the build's dependencies may still name them until it configures again.
    if (!QDir().mkpath(imagesFolder))
        return fail(QStringLiteral("cannot create %1").arg(imagesFolder));

    // Rendered in parallel, written and hashed in catalogue order.
    QList<QByteArray> rendered(entries.size());
    QThreadPool pool;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].code.isEmpty())
            continue;
        // Each task writes to a slot of its own, so no lock is needed. The slots stay valid
        // because the list keeps its size until waitForDone has returned.
        pool.start([svg = entries[i].svg, slot = &rendered[i], size] { *slot = renderPicture(svg, size); });
    }
    pool.waitForDone();
    // Fed in a fixed order, pictures, catalogue, then notes, so the order in which the renderings
    // finish cannot change the hash.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].code.isEmpty())
            continue;
        if (rendered[i].isEmpty())
            return fail(QStringLiteral("cannot render %1").arg(entries[i].svg));
        if (!writeFile(imagesFolder + u'/' + entries[i].code + QStringLiteral(".png"), rendered[i]))
            return fail(QStringLiteral("cannot write the picture of %1").arg(entries[i].name));
        digest.addData(rendered[i]);
    }

    QJsonArray entryArray;
    QJsonObject lookup;
    for (const Entry &entry : std::as_const(entries)) {
        entryArray.append(QJsonObject{{QStringLiteral("emoji"), entry.emoji},
                                      {QStringLiteral("name"), entry.name},
                                      {QStringLiteral("category"), entry.category},
                                      {QStringLiteral("image"), entry.code},
                                      {QStringLiteral("tone"), entry.tone},
                                      {QStringLiteral("base"), entry.base}});
        // Without a picture there is nothing to look up, so the entry is listed but gets no key.
        if (!entry.code.isEmpty())
            lookup.insert(entry.emoji, entry.code);
    }
    // Shortened forms never take the key of another entry's own text.
    for (const Entry &entry : std::as_const(entries)) {
        if (entry.code.isEmpty())
            continue;
        // The first form is the full text, which is already present and is skipped. If two entries
        // share a shortened form, the one earlier in catalogue order keeps it.
        for (const QString &form : lookupForms(entry.emoji)) {
            if (!lookup.contains(form))
                lookup.insert(form, entry.code);
        }
    }
    const QJsonObject catalog{{QStringLiteral("entries"), entryArray}, {QStringLiteral("lookup"), lookup}};
    // QJsonObject keeps its keys sorted, so equal input gives equal bytes and writeFile can leave
    // the old catalogue in place.
    const QByteArray catalogJson = QJsonDocument(catalog).toJson(QJsonDocument::Compact);
    if (!writeFile(output.filePath(QStringLiteral("catalog.json")), catalogJson))
        return fail(QStringLiteral("cannot write the catalogue"));
    digest.addData(catalogJson);

    const QString twemojiVersion = packageVersion(picturesFolder);
    const QString dataVersion = packageVersion(dataFolder);
    const QByteArray source =
        QStringLiteral(
            "Source of these pictures and of catalog.json\n\n"
            "Pictures: Twemoji artwork from the npm package @twemoji/svg %1, rendered unchanged from SVG to PNG at\n"
            "%2 x %2 pixels. Each file is named by the picture code of its entry in catalog.json.\n\n"
            "Catalogue: names, groups, skin tones and order from the npm package emojibase-data %3 (English\n"
            "labels, emoji test order), written by the build.\n\n"
            "Licences: twemoji-artwork.txt (CC BY 4.0 attribution), twemoji-svg.txt, emojibase-data.txt.\n")
            .arg(twemojiVersion)
            .arg(size)
            .arg(dataVersion)
            .toUtf8();
    // The same list drives both the writing and the resource entries below, so a note added here
    // is also listed.
    const QList<std::pair<QString, QByteArray>> notes{
        {QStringLiteral("SOURCE.txt"), source},
        {QStringLiteral("twemoji-artwork.txt"), readFile(attribution)},
        {QStringLiteral("twemoji-svg.txt"), readFile(picturesFolder + QStringLiteral("/license"))},
        {QStringLiteral("emojibase-data.txt"), readFile(dataFolder + QStringLiteral("/LICENSE"))}};
    for (const auto &[name, content] : notes) {
        // An empty note stops the run, so the pictures are not listed without their licence texts.
        if (content.isEmpty() || !writeFile(imagesFolder + u'/' + name, content))
            return fail(QStringLiteral("cannot write %1").arg(name));
        digest.addData(content);
    }

    QString qrc;
    QTextStream stream(&qrc);
    // The hash of everything listed makes the list change whenever a listed file does.
    stream << "<!-- content " << digest.result().toHex() << " -->\n";
    stream << "<RCC>\n  <qresource prefix=\"/data/tolvar-emoji\">\n    <file>catalog.json</file>\n";
    for (const auto &note : notes)
        stream << "    <file>images/" << note.first << "</file>\n";
    for (const Entry &entry : std::as_const(entries)) {
        // Lists the pictures of this run only; files left from an earlier run stay out of the
        // resources.
        if (!entry.code.isEmpty())
            stream << "    <file>images/" << entry.code << ".png</file>\n";
    }
    stream << "  </qresource>\n</RCC>\n";
    // The stream buffers its text, so it must be flushed before qrc is read.
    stream.flush();
    if (!writeFile(output.filePath(QStringLiteral("tolvar-emoji.qrc")), qrc.toUtf8()))
        return fail(QStringLiteral("cannot write the resource list"));

    // The sizes are cast because the width of qsizetype depends on the platform, while the format
    // expects long long.
    std::printf("%lld emoji, %d pictures, %lld lookup keys\n", static_cast<long long>(entries.size()), pictureCount,
                static_cast<long long>(lookup.size()));
    return 0;
}
