/*
 * Keeps settings as ordered sections of text values in two layers: a writable file, and a factory
 * file that supplies what the first lacks. Reads search both layers and convert the text on each
 * call; setters change the writable layer in memory, which reaches the disk through sync. Sync
 * rewrites the file from that layer, so comments are not preserved. An entry named after a key
 * with "/readonly" appended locks that key against the setters, though not against a loaded XML
 * document. One mutex guards both layers and the error state.
 */
#include "vorlane/Config.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include <unistd.h>

#include "desktop/WholeFile.hpp"

namespace vorlane {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Sections = std::vector<std::pair<std::string, Entries>>;

// A value as the file holds it. One that could not stand on its own line as it is (a line break, white space at
// either end, a leading quote) is written in double quotes with C escapes; everything else stays plain.
std::string encodeValue(const std::string &value) {
    // The reader trims every kind of white space from a line's ends: a value that starts or ends with one is quoted.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const bool plain = value.find_first_of("\r\n") == std::string::npos &&
                       (value.empty() || (value.front() != '"' && !space(value.front()) && !space(value.back())));
    // Quotes and backslashes further inside need no quoting: C:\dir is written as it is, and
    // decodeValue returns it unchanged because it does not begin with a quote.
    if (plain)
        return value;
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

std::string decodeValue(const std::string &text) {
    // Only text enclosed in quotes was encoded; a lone quote character is too short to be a pair
    // and is returned as it is.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        // A backslash right before the closing quote has nothing to escape and is kept, so the
        // closing quote is not taken into the value.
        if (c != '\\' || i + 2 >= text.size()) {
            out += c;
            continue;
        }
        const char next = text[++i];
        // Apart from n and r, an escaped character stands for itself, which restores quotes and
        // backslashes.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Section names and keys that a line of their own cannot hold as they are (line breaks, white space at either
// end, which reading trims) are not stored.
// Bytes no setting holds: a NUL, text that is not UTF-8.
bool garbled(const QByteArray &line) {
    // Invalid bytes turn into replacement characters when decoded, so encoding again gives
    // different bytes. NUL is valid UTF-8 and would survive that, hence its own test.
    return line.contains('\0') || QString::fromUtf8(line).toUtf8() != line;
}

// What the file can hold of a value, as its reader takes it back: UTF-8 without NUL, a byte that is not UTF-8 made
// the replacement character (a provisioned document may carry any bytes).
std::string storableValue(const std::string &value) {
    // Applied when a value is set, so that memory already holds what a later reload would give
    // back.
    const QByteArray bytes = QByteArray::fromStdString(value);
    if (!garbled(bytes))
        return value;
    QByteArray kept = bytes;
    kept.replace('\0', QByteArray());
    return QString::fromUtf8(kept).toStdString();
}

bool storableName(const std::string &name, bool key) {
    if ((key && name.empty()) || name.find_first_of("\r\n") != std::string::npos ||
        garbled(QByteArray::fromStdString(name)))
        return false;
    if (!name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) ||
                          std::isspace(static_cast<unsigned char>(name.back()))))
        return false;
    // The reader splits a line at its first '=' and takes a leading '#' or ';' for a comment, so a
    // key may hold none of these there. The empty key was refused above, which makes front()
    // valid. An empty section name is allowed.
    return key ? name.find('=') == std::string::npos && name.front() != '[' && name.front() != '#' &&
                     name.front() != ';'
               : name.find(']') == std::string::npos;
}

// A write of the file cut short (a crash, a kill) can leave the temporary file it was replacing it with:
// "<name>.XXXXXX" beside it. Removed when the file is next opened.
void removeInterruptedWrites(const std::string &path) {
    const QFileInfo target(QString::fromStdString(path));
    // The file name is escaped because its dots would otherwise match any character. The name
    // filter below narrows the listing, and this pattern then insists on six letters or digits, as
    // in "settings.ini.aB3xY9".
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(target.fileName()) +
                                       QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = target.dir().entryInfoList({target.fileName() + QStringLiteral(".??????")},
                                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (!entry.isSymLink() && entry.ownerId() == ::getuid() && temporary.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
}

// Plain INI: "[section]" lines, "key=value" lines, '#' or ';' comments. `damaged` is set when some line is
// none of these (what a write of this file never leaves): the readable lines are still read.
Sections parseIni(const std::string &path, bool *damaged = nullptr) {
    Sections sections;
    // No path, or a file that cannot be opened, gives empty sections and does not count as damage.
    if (path.empty())
        return sections;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    Entries *current = nullptr;
    // The flag is optional; without it bad lines are skipped silently, as for the factory file.
    const auto bad = [damaged] {
        if (damaged)
            *damaged = true;
    };
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        // Comments were skipped before this test, so unreadable bytes in a comment are not damage.
        if (garbled(line)) {
            bad();
            continue;
        }
        if (line.startsWith('[') && line.endsWith(']')) {
            const std::string name = line.mid(1, line.size() - 2).trimmed().toStdString();
            // A section header that occurs again continues the first section of that name.
            auto it = std::find_if(sections.begin(), sections.end(), [&](const auto &s) { return s.first == name; });
            if (it == sections.end()) {
                // Adding a section may move the others in memory, so the pointer is taken afresh
                // right after it.
                sections.emplace_back(name, Entries{});
                current = &sections.back().second;
            } else {
                current = &it->second;
            }
            continue;
        }
        const int eq = line.indexOf('=');
        // Covers a missing '=' (-1), an empty key (0) and an entry before the first section
        // header.
        if (eq <= 0 || !current) {
            bad();
            continue;
        }
        const std::string key = line.left(eq).trimmed().toStdString();
        // Trimming comes before decoding, so white space inside the quotes survives: k = " x "
        // gives " x " with both spaces.
        const std::string value = decodeValue(line.mid(eq + 1).trimmed().toStdString());
        // A repeated key keeps its first position and takes the last value.
        auto it = std::find_if(current->begin(), current->end(), [&](const auto &e) { return e.first == key; });
        if (it == current->end())
            current->emplace_back(key, value);
        else
            it->second = value;
    }
    return sections;
}

// Null means absent, which differs from an empty value. The pointer leads into the layer and holds
// only until that changes, so callers use it under the lock.
const std::string *findValue(const Sections &sections, const std::string &section, const std::string &key) {
    auto s = std::find_if(sections.begin(), sections.end(), [&](const auto &x) { return x.first == section; });
    if (s == sections.end())
        return nullptr;
    auto e = std::find_if(s->second.begin(), s->second.end(), [&](const auto &x) { return x.first == key; });
    return e == s->second.end() ? nullptr : &e->second;
}

// Items must not contain a comma, since nothing escapes it.
std::string joinList(const std::list<std::string> &values) {
    std::string out;
    for (const auto &v : values) {
        if (!out.empty())
            out += ',';
        out += v;
    }
    return out;
}

// Empty items are dropped: "a,,b" gives a and b, and an empty text gives an empty list.
std::list<std::string> splitList(const std::string &text) {
    std::list<std::string> out;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (!item.empty())
            out.push_back(item);
    return out;
}

} // namespace

// The state behind Config. Its methods take no lock themselves; the caller must hold the mutex.
class ConfigPrivate {
public:
    std::string path, factoryPath;
    // lastError is empty after a successful save; damagedCopy names the copy that reload made of a
    // damaged file.
    std::string damagedCopy, lastError;
    std::function<void(const std::string &)> syncObserver;
    Sections writable, factory;
    // Recursive because reload calls sync while holding it, and because the observer runs under it
    // and may ask the configuration for more.
    mutable std::recursive_mutex mutex;

    const std::string *lookup(const std::string &section, const std::string &key) const {
        // The writable layer wins even when its value is empty.
        if (auto v = findValue(writable, section, key))
            return v;
        return findValue(factory, section, key);
    }
    bool locked(const std::string &section, const std::string &key) const {
        // The mere presence of the marker in either layer locks the key; its value is not looked
        // at, so "port/readonly=0" locks port too.
        return lookup(section, key + "/readonly") != nullptr;
    }
    void set(const std::string &section, const std::string &key, const std::string &value, bool force = false) {
        // A refused write is dropped without a report. Force passes the lock only; names that the
        // file cannot hold are refused all the same.
        if ((!force && locked(section, key)) || !storableName(section, false) || !storableName(key, true))
            return;
        auto s = std::find_if(writable.begin(), writable.end(), [&](const auto &x) { return x.first == section; });
        if (s == writable.end()) {
            writable.emplace_back(section, Entries{});
            // Appending may invalidate the iterator, so it is set again to the new last section.
            s = std::prev(writable.end());
        }
        auto e = std::find_if(s->second.begin(), s->second.end(), [&](const auto &x) { return x.first == key; });
        if (e == s->second.end())
            s->second.emplace_back(key, storableValue(value));
        else
            e->second = storableValue(value);
    }
};

Config::Config(const std::string &path, const std::string &factoryPath)
    : d(std::make_unique<ConfigPrivate>()) {
    d->path = path;
    d->factoryPath = factoryPath;
    if (!path.empty())
        removeInterruptedWrites(path);
    // Runs after the leftovers are removed; a damaged file is therefore copied and rewritten
    // during construction.
    reload();
}

Config::~Config() = default;

std::shared_ptr<Config> Config::newWithFactory(const std::string &path, const std::string &factoryPath) {
    return std::make_shared<Config>(path, factoryPath);
}

void Config::reload() {
    std::lock_guard lock(d->mutex);
    bool damaged = false;
    // Both layers are replaced, so changes not yet synced are lost. Only damage to the writable
    // file is followed up.
    d->writable = parseIni(d->path, &damaged);
    d->factory = parseIni(d->factoryPath);
    if (!damaged)
        return;
    // The damaged file is kept as it is beside a fresh one made of what could be read of it.
    const QString original = QString::fromStdString(d->path);
    const QString stamped = original + QStringLiteral(".damaged-") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A second damage in the same second gets a name of its own.
    QString copy = stamped;
    // Tries the suffixes ~2 to ~99. If all are taken the copy below fails, as QFile::copy does not
    // overwrite.
    for (int n = 2; QFile::exists(copy) && n < 100; ++n)
        copy = stamped + QStringLiteral("~%1").arg(n);
    if (!QFile::copy(original, copy)) {
        d->lastError = "Cannot keep a copy of the damaged file " + d->path;
        // Without a copy the file is not rewritten, because that would lose the lines that could
        // not be read.
        return;
    }
    d->damagedCopy = copy.toStdString();
    sync();
}

// Only these exact lower-case spellings count; other text, such as "TRUE", gives the default.
bool Config::getBool(const std::string &section, const std::string &key, bool def) const {
    std::lock_guard lock(d->mutex);
    const auto *v = d->lookup(section, key);
    if (!v)
        return def;
    if (*v == "1" || *v == "true" || *v == "yes")
        return true;
    if (*v == "0" || *v == "false" || *v == "no")
        return false;
    return def;
}

int Config::getInt(const std::string &section, const std::string &key, int def) const {
    std::lock_guard lock(d->mutex);
    const auto *v = d->lookup(section, key);
    if (!v)
        return def;
    bool ok = false;
    const QString text = QString::fromStdString(*v);
    // Base 0 follows the prefix: "0x10" gives 16 and "010" gives 8. Text that is no number or does
    // not fit an int gives the default.
    int value = text.toInt(&ok, 0);
    return ok ? value : def;
}

float Config::getFloat(const std::string &section, const std::string &key, float def) const {
    std::lock_guard lock(d->mutex);
    const auto *v = d->lookup(section, key);
    if (!v)
        return def;
    bool ok = false;
    // QString converts with the C locale, so the decimal sign is a point whatever the user's
    // language.
    float value = QString::fromStdString(*v).toFloat(&ok);
    return ok ? value : def;
}

std::string Config::getString(const std::string &section, const std::string &key, const std::string &def) const {
    std::lock_guard lock(d->mutex);
    const auto *v = d->lookup(section, key);
    // Returned as a copy, since the pointer is good only while the lock is held.
    return v ? *v : def;
}

std::list<std::string> Config::getStringList(const std::string &section, const std::string &key,
                                             const std::list<std::string> &def) const {
    std::lock_guard lock(d->mutex);
    const auto *v = d->lookup(section, key);
    // A stored empty text gives an empty list, not the default.
    return v ? splitList(*v) : def;
}

void Config::setBool(const std::string &section, const std::string &key, bool value) {
    std::lock_guard lock(d->mutex);
    d->set(section, key, value ? "1" : "0");
}

void Config::setInt(const std::string &section, const std::string &key, int value) {
    std::lock_guard lock(d->mutex);
    d->set(section, key, std::to_string(value));
}

void Config::setFloat(const std::string &section, const std::string &key, float value) {
    std::lock_guard lock(d->mutex);
    // Six significant digits are kept: 0.1234567 is stored as 0.123457.
    d->set(section, key, QString::number(value).toStdString());
}

void Config::setString(const std::string &section, const std::string &key, const std::string &value) {
    std::lock_guard lock(d->mutex);
    d->set(section, key, value);
}

// An empty list is stored as an empty value, which still hides a factory value; cleanEntry brings
// that back.
void Config::setStringList(const std::string &section, const std::string &key, const std::list<std::string> &value) {
    std::lock_guard lock(d->mutex);
    d->set(section, key, joinList(value));
}

// Either layer counts, and so does an entry with an empty value.
int Config::hasEntry(const std::string &section, const std::string &key) const {
    std::lock_guard lock(d->mutex);
    return d->lookup(section, key) ? 1 : 0;
}

int Config::hasSection(const std::string &section) const {
    std::lock_guard lock(d->mutex);
    auto has = [&](const Sections &s) {
        return std::any_of(s.begin(), s.end(), [&](const auto &x) { return x.first == section; });
    };
    return has(d->writable) || has(d->factory) ? 1 : 0;
}

// Removes the key from the writable layer only, so a factory value shows through again. A lock
// does not prevent this, and the section stays even when it becomes empty.
void Config::cleanEntry(const std::string &section, const std::string &key) {
    std::lock_guard lock(d->mutex);
    auto s = std::find_if(d->writable.begin(), d->writable.end(), [&](const auto &x) { return x.first == section; });
    if (s != d->writable.end())
        std::erase_if(s->second, [&](const auto &e) { return e.first == key; });
}

// Factory entries of the section remain readable.
void Config::cleanSection(const std::string &section) {
    std::lock_guard lock(d->mutex);
    std::erase_if(d->writable, [&](const auto &x) { return x.first == section; });
}

std::list<std::string> Config::getSectionsNamesList() const {
    std::lock_guard lock(d->mutex);
    std::list<std::string> names;
    for (const auto &s : d->writable)
        names.push_back(s.first);
    // Names from the writable layer come first; the factory adds those not yet listed.
    for (const auto &s : d->factory)
        if (std::find(names.begin(), names.end(), s.first) == names.end())
            names.push_back(s.first);
    return names;
}

std::list<std::string> Config::getKeysNamesList(const std::string &section) const {
    std::lock_guard lock(d->mutex);
    std::list<std::string> keys;
    // The same order as in lookup, with a key held by both layers listed once.
    for (const Sections *layer : {&d->writable, &d->factory}) {
        auto s = std::find_if(layer->begin(), layer->end(), [&](const auto &x) { return x.first == section; });
        if (s == layer->end())
            continue;
        for (const auto &e : s->second)
            if (std::find(keys.begin(), keys.end(), e.first) == keys.end())
                keys.push_back(e.first);
    }
    return keys;
}

int Config::sync() {
    std::lock_guard lock(d->mutex);
    // Without a path there is nothing to save to: -1 is returned, while the last error stays as it
    // was and the observer is not called.
    if (d->path.empty())
        return -1;
    QByteArray out;
    for (const auto &[section, entries] : d->writable) {
        out += '[' + QByteArray::fromStdString(section) + "]\n";
        for (const auto &[key, value] : entries)
            out += QByteArray::fromStdString(key) + '=' + QByteArray::fromStdString(encodeValue(value)) + '\n';
        out += '\n';
    }
    const QString error = desktop::WholeFile::save(QString::fromStdString(d->path), out);
    // Read before lastError is overwritten. With a failure followed by two successes, the observer
    // gets the error text, then an empty text, then no call.
    const bool failedBefore = !d->lastError.empty();
    d->lastError = error.toStdString();
    // The observer hears of each failure and of the first success after one.
    if (d->syncObserver && (!error.isEmpty() || failedBefore))
        d->syncObserver(d->lastError);
    return error.isEmpty() ? 0 : -1;
}

std::string Config::getLastError() const {
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

std::string Config::getDamagedCopy() const {
    std::lock_guard lock(d->mutex);
    return d->damagedCopy;
}

// The observer is called from sync with the mutex held, so it must not wait for another thread
// that uses this configuration. The constructor's own sync runs before one can be set; its failure
// shows only in getLastError.
void Config::setSyncObserver(std::function<void(const std::string &)> observer) {
    std::lock_guard lock(d->mutex);
    d->syncObserver = std::move(observer);
}

// Returns an empty text on success, otherwise the error. Entries are set in memory as they are
// read, so those before an XML error remain, and a later sync is needed to store them.
std::string Config::loadFromXmlFile(const std::string &path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "Cannot open " + path;
    QXmlStreamReader xml(&file);
    std::lock_guard lock(d->mutex);
    std::string section;
    bool sawConfig = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"config") {
            sawConfig = true;
        } else if (name == u"section") {
            section = xml.attributes().value("name").toString().toStdString();
        } else if (name == u"entry" && !section.empty()) {
            // The attributes must be read before readElementText, which moves the reader on to the
            // end of the element.
            const std::string key = xml.attributes().value("name").toString().toStdString();
            const bool overwrite = xml.attributes().value("overwrite") == u"true";
            const std::string value = xml.readElementText().toStdString();
            // Without overwrite an entry only fills a gap in the writable layer; a factory value
            // does not count as present.
            if (overwrite || !findValue(d->writable, section, key))
                d->set(section, key, value, true);
        }
    }
    if (xml.hasError())
        return xml.errorString().toStdString();
    return sawConfig ? std::string() : std::string("No config element in ") + path;
}

// The paths are set once in the constructor, so these getters need no lock.
std::string Config::getPath() const {
    return d->path;
}
std::string Config::getFactoryPath() const {
    return d->factoryPath;
}

} // namespace vorlane
