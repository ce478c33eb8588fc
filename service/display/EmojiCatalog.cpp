/*
 * Loads an emoji catalog from a JSON file and answers searches, picture lookups and the conversion
 * of plain text to rich text from it. The first query builds the table, and later ones share it
 * unchanged. A file that cannot be opened or parsed leaves an empty table for the life of the
 * object: searches find nothing and richText() only escapes.
 */
#include "service/display/EmojiCatalog.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace {
// Lengths above this are tried at every position that starts a key.
constexpr int kMaskedLengths = 63;

// Serves both running text and the alt attribute, which is why the quote is escaped too.
void appendEscaped(QString &out, QChar c) {
    switch (c.unicode()) {
    case u'<':
        out += QLatin1String("&lt;");
        break;
    case u'>':
        out += QLatin1String("&gt;");
        break;
    case u'&':
        out += QLatin1String("&amp;");
        break;
    case u'"':
        out += QLatin1String("&quot;");
        break;
    case u'\n':
        out += QLatin1String("<br/>");
        break;
    default:
        out += c;
    }
}
} // namespace

// The rows feed search(), while the lookup from emoji to picture code feeds image() and
// richText(). The longest key and the length bits only spare richText() needless lookups.
struct EmojiCatalog::Table {
    struct Row {
        QVariantMap map;
        QString emoji;
        QString name;
        QString category;
        int tone = 0;
    };
    QList<Row> rows;
    QHash<QString, QString> lookup;
    int longest = 0;
    // Per first code unit of a key, bit n set when a key of n units starts with it (bit 0: a longer one).
    QHash<char16_t, quint64> lengthsByFirstUnit;
};

EmojiCatalog::EmojiCatalog(QString path)
    : m_path(std::move(path)) {}

EmojiCatalog::~EmojiCatalog() = default;

const EmojiCatalog &EmojiCatalog::shared() {
    static const EmojiCatalog catalog(QString::fromLatin1(kResourcePath));
    return catalog;
}

const QHash<QString, QString> &EmojiCatalog::emojiLookup() {
    return shared().lookup();
}

QString EmojiCatalog::pictureUrl(const QString &code) {
    return QLatin1String("qrc:/data/tolvar-emoji/images/") + code + QLatin1String(".png");
}

const EmojiCatalog::Table &EmojiCatalog::table() const {
    // Runs the load once even when several threads ask first; the others wait until m_table is
    // set.
    std::call_once(m_once, [this] {
        auto table = std::make_unique<Table>();
        QFile file(m_path);
        QJsonObject catalog;
        if (file.open(QIODevice::ReadOnly)) {
            // Counts successful opens, so it stays 0 before the first query and after a failed
            // open.
            ++m_loads;
            catalog = QJsonDocument::fromJson(file.readAll()).object();
        }
        const QJsonObject lookup = catalog.value(u"lookup").toObject();
        table->lookup.reserve(lookup.size());
        for (auto it = lookup.begin(); it != lookup.end(); ++it) {
            const QString key = it.key();
            if (key.isEmpty())
                continue;
            table->lookup.insert(key, it.value().toString());
            table->longest = std::max(table->longest, int(key.size()));
            // A key of 2 units sets bit 2, one of 70 units sets bit 0. Bit 0 is free for this
            // because empty keys are skipped above, and a shift by 64 or more would be undefined.
            const int bit = key.size() > kMaskedLengths ? 0 : int(key.size());
            table->lengthsByFirstUnit[key.front().unicode()] |= quint64(1) << bit;
        }
        const QJsonArray entries = catalog.value(u"entries").toArray();
        table->rows.reserve(entries.size());
        for (const QJsonValue &value : entries) {
            Table::Row row;
            row.map = value.toObject().toVariantMap();
            row.emoji = row.map.value(QStringLiteral("emoji")).toString();
            row.name = row.map.value(QStringLiteral("name")).toString();
            row.category = row.map.value(QStringLiteral("category")).toString();
            row.tone = row.map.value(QStringLiteral("tone")).toInt();
            // Needs the finished lookup, so the entries are read after it. An emoji without a code
            // gets an empty source.
            const QString code = table->lookup.value(row.emoji);
            row.map.insert(QStringLiteral("source"), code.isEmpty() ? QString() : pictureUrl(code));
            table->rows.append(std::move(row));
        }
        m_table = std::move(table);
    });
    return *m_table;
}

const QHash<QString, QString> &EmojiCatalog::lookup() const {
    return table().lookup;
}

int EmojiCatalog::longestKey() const {
    return table().longest;
}

int EmojiCatalog::loads() const {
    return m_loads;
}

QVariantList EmojiCatalog::search(const QString &query, const QString &category, int tone) const {
    const QString q = query.trimmed().toLower();
    QVariantList result;
    for (const Table::Row &row : table().rows) {
        if (!category.isEmpty() && row.category != category)
            continue;
        // The query matches either part of the name, ignoring case, or part of the emoji itself,
        // so a pasted emoji finds its own row.
        if (!q.isEmpty() && !row.name.contains(q, Qt::CaseInsensitive) && !row.emoji.contains(q))
            continue;
        // Rows of tone 0 pass under each filter: tone 3 keeps rows with tone 0 or 3 and drops
        // those with 2. A tone of 0 or less filters nothing.
        if (tone > 0 && row.tone != 0 && row.tone != tone)
            continue;
        result.append(row.map);
    }
    return result;
}

QString EmojiCatalog::image(const QString &emoji) const {
    const QString code = table().lookup.value(emoji);
    return code.isEmpty() ? QString() : pictureUrl(code);
}

QString EmojiCatalog::richText(const QString &text, int size) const {
    const Table &t = table();
    const QString sizeText = QString::number(size);
    QString out;
    out.reserve(text.size() + text.size() / 2);
    const qsizetype count = text.size();
    qsizetype pos = 0;
    while (pos < count) {
        const auto lengths = t.lengthsByFirstUnit.constFind(text.at(pos).unicode());
        qsizetype matched = 0;
        QString code;
        if (lengths != t.lengthsByFirstUnit.cend()) {
            // Tries the longest key first, so a joined sequence becomes one picture and not that
            // of its first part. With a longest key of 8 and 5 units left, it starts at 5.
            for (qsizetype length = std::min<qsizetype>(t.longest, count - pos); length > 0; --length) {
                // Must map lengths to bits just as table() does. Bit 0 stands for all lengths
                // above 63, so each of those is looked up when it is set.
                const quint64 bit = quint64(1) << (length > kMaskedLengths ? 0 : length);
                if (!(*lengths & bit))
                    continue;
                // A view of the text: no copy for the lookup.
                const auto found = t.lookup.constFind(QString::fromRawData(text.constData() + pos, length));
                // A key with an empty code counts as no match, and the shorter lengths are still
                // tried.
                if (found != t.lookup.cend() && !found->isEmpty()) {
                    matched = length;
                    code = *found;
                    break;
                }
            }
        }
        // Moves on by one code unit; an unmatched surrogate pair is copied in two rounds and comes
        // out whole.
        if (matched == 0) {
            appendEscaped(out, text.at(pos));
            ++pos;
            continue;
        }
        out += QLatin1String("<img src=\"") + pictureUrl(code) + QLatin1String("\" width=\"") + sizeText +
               QLatin1String("\" height=\"") + sizeText + QLatin1String("\" alt=\"");
        // The alt text keeps the original characters of the matched emoji.
        for (qsizetype i = pos; i < pos + matched; ++i)
            appendEscaped(out, text.at(i));
        out += QLatin1String("\" />");
        pos += matched;
    }
    return out;
}
