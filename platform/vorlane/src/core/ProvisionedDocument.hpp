#pragma once

#include <QByteArray>

#include <string>

#include "vorlane/Config.hpp"

namespace vorlane::provisioned {

// Merges an INI document; provisioned values replace local ones. False when nothing could be read.
bool mergeIni(Config &config, const QByteArray &content);

// Merges a fetched document, XML (the <config> form) or INI; the reason it could not be read, or empty.
std::string merge(Config &config, const QByteArray &content);

} // namespace vorlane::provisioned
