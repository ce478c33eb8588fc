/*
 * Merges a provisioning document into a Config, picking the parser by the first character that is
 * not white space: '<' goes to the XML loader, anything else to the INI reader. INI values are set
 * as their lines are read.
 */
#include "core/ProvisionedDocument.hpp"

#include <QTemporaryFile>

namespace vorlane::provisioned {

// Merges an INI document; provisioned values replace local ones. False when nothing could be read.
bool mergeIni(Config &config, const QByteArray &content) {
    std::string section;
    bool any = false;
    for (const QByteArray &raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed().toStdString();
            continue;
        }
        // Only the first '=' splits, so "a=b=c" sets "a" to "b=c". Index 0 means an empty key and
        // -1 no '=' at all; both fail, as does an entry before the first section.
        const int eq = line.indexOf('=');
        if (eq <= 0 || section.empty())
            return false;
        config.setString(section, line.left(eq).trimmed().toStdString(), line.mid(eq + 1).trimmed().toStdString());
        any = true;
    }
    return any;
}

std::string merge(Config &config, const QByteArray &content) {
    if (content.trimmed().startsWith('<')) {
        // The XML loader takes a path, hence the temporary file, which is flushed because bytes
        // still buffered would be missing when it is opened by name.
        QTemporaryFile file;
        if (!file.open() || file.write(content) != content.size() || !file.flush())
            return "Cannot keep the fetched document";
        return config.loadFromXmlFile(file.fileName().toStdString());
    }
    return mergeIni(config, content) ? std::string() : std::string("Unreadable configuration document");
}

} // namespace vorlane::provisioned
