#pragma once

#include "vorlane/Enums.hpp"

#include <mutex>
#include <string>

namespace vorlane {

// What a module logs through: the library's logging service.
using ModuleLog = void (*)(LogLevel level, const std::string &message);
// The function a module exports under its entry's name: its interface, made once, logging through `log`.
using ModuleEntry = void *(*)(ModuleLog log);

// A module of this library (libvorlane_<name>.so) loaded on first use, from the folder this library was loaded
// from: beside libvorlane.so, or where the program that links it in lies, or its installed library folder. The
// heavy libraries a module links are mapped only once it is asked for.
class ModuleLoader {
public:
    // `name`: "media" for libvorlane_media.so; `entry`: the name of the function it exports.
    // `deepBind`: the module's libraries take their own symbols before those the process already has.
    ModuleLoader(const char *name, const char *entry, bool deepBind = false);

    // The module's interface, the module loaded on the first call; null when it does not load (its error is
    // logged once, and kept in error()).
    template <class Interface> Interface *get() { return static_cast<Interface *>(load()); }
    // Why it did not load; empty before it was asked for and once it is loaded.
    [[nodiscard]] std::string error();
    // Whether the module is mapped into the process.
    [[nodiscard]] bool isLoaded();
    // Whether it was asked for (and is loaded, or failed to load).
    [[nodiscard]] bool wasAsked();
    // Whether its file is there to be loaded, without loading it.
    [[nodiscard]] bool isPresent() const;

private:
    void *load();
    [[nodiscard]] std::string fileName() const;
    // The module's path in the first folder that has it; empty when none does.
    [[nodiscard]] std::string findPath() const;

    const char *m_name;
    const char *m_entry;
    bool m_deepBind;
    std::once_flag m_once;
    mutable std::once_flag m_pathOnce;
    mutable std::string m_path;
    std::mutex m_mutex;
    bool m_asked = false;
    bool m_loaded = false;
    void *m_interface = nullptr;
    std::string m_error;
};

} // namespace vorlane
