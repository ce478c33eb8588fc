#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace vorlane {

class ConfigPrivate;

// Sections of key/value entries: a writable file over a read-only factory file.
class Config : public std::enable_shared_from_this<Config> {
public:
    // Either path may be empty. The writable file is read when it exists.
    Config(const std::string &path, const std::string &factoryPath);
    ~Config();
    Config(const Config &) = delete;
    Config &operator=(const Config &) = delete;

    static std::shared_ptr<Config> newWithFactory(const std::string &path, const std::string &factoryPath);

    bool getBool(const std::string &section, const std::string &key, bool def) const;
    int getInt(const std::string &section, const std::string &key, int def) const;
    float getFloat(const std::string &section, const std::string &key, float def) const;
    std::string getString(const std::string &section, const std::string &key, const std::string &def) const;
    std::list<std::string> getStringList(const std::string &section, const std::string &key,
                                         const std::list<std::string> &def) const;

    void setBool(const std::string &section, const std::string &key, bool value);
    void setInt(const std::string &section, const std::string &key, int value);
    void setFloat(const std::string &section, const std::string &key, float value);
    void setString(const std::string &section, const std::string &key, const std::string &value);
    void setStringList(const std::string &section, const std::string &key, const std::list<std::string> &value);

    // Non-zero when the key exists in either layer.
    int hasEntry(const std::string &section, const std::string &key) const;
    int hasSection(const std::string &section) const;
    void cleanEntry(const std::string &section, const std::string &key);
    void cleanSection(const std::string &section);
    std::list<std::string> getSectionsNamesList() const;
    std::list<std::string> getKeysNamesList(const std::string &section) const;

    // Writes the writable layer atomically; 0 on success, -1 when it cannot be written (a full disk), the file
    // then left as it was.
    int sync();
    // Why the last write failed; empty after a successful one.
    [[nodiscard]] std::string getLastError() const;
    // Where a writable file found damaged when read was kept (its readable entries are carried over into the
    // fresh file); empty when it was sound.
    [[nodiscard]] std::string getDamagedCopy() const;
    // Called from sync() with the error of each failed write, and with an empty text at the first write that
    // succeeds after one failed.
    void setSyncObserver(std::function<void(const std::string &error)> observer);
    // Re-reads both files, dropping unsaved changes.
    void reload();
    // Loads entries from an XML template; empty text on success, an error text otherwise.
    std::string loadFromXmlFile(const std::string &path);

    std::string getPath() const;
    std::string getFactoryPath() const;

private:
    std::unique_ptr<ConfigPrivate> d;
};

} // namespace vorlane
