#pragma once

#include <memory>
#include <string>

namespace vorlane {

class PresenceModel;

// A presence model as the text body a PUBLISH or NOTIFY carries: PIDF with the person's status and
// activities, one tuple per service with its status, contact and notes.
namespace presence_document {

std::string write(const PresenceModel &model, const std::string &entity);
// Null when the text is not such a document.
std::shared_ptr<PresenceModel> read(const std::string &document);

inline constexpr const char *kContentType = "application/pidf+xml";

} // namespace presence_document

} // namespace vorlane
