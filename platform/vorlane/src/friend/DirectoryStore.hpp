#pragma once

namespace vorlane {

class CorePrivate;

// Keeps the core's LDAP directories in its configuration, sections "ldap_directory_N". The bind password is
// stored only protected (desktop data protection); when protection fails it is not stored at all.
class DirectoryStore {
public:
    static void save(CorePrivate &core);
    static void load(CorePrivate &core);
};

} // namespace vorlane
