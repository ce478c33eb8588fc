/*
 * Keeps the reasons in one macro list of name and number pairs and builds the enum from it. The
 * list takes another macro, X, and applies it to each pair, so code including this header can
 * expand the same list again with its own macro, and names and numbers stay in one place. The
 * numbers run from 0 to 25 without a gap or a repeat. A new entry needs a backslash at the end of
 * the line before it, and a // comment inside the list would swallow the entries after it, since
 * the continued lines form a single one.
 */
#pragma once

#include "vorlane/EnumKeys.hpp"

namespace vorlane {

// Reason of a failed registration or an ended call.
#define VORLANE_REASON_KEYS(X)                                                                                         \
    X(None, 0)                                                                                                         \
    X(NoResponse, 1)                                                                                                   \
    X(Forbidden, 2)                                                                                                    \
    X(Declined, 3)                                                                                                     \
    X(NotFound, 4)                                                                                                     \
    X(NotAnswered, 5)                                                                                                  \
    X(Busy, 6)                                                                                                         \
    X(UnsupportedContent, 7)                                                                                           \
    X(BadEvent, 8)                                                                                                     \
    X(IOError, 9)                                                                                                      \
    X(DoNotDisturb, 10)                                                                                                \
    X(Unauthorized, 11)                                                                                                \
    X(NotAcceptable, 12)                                                                                               \
    X(NoMatch, 13)                                                                                                     \
    X(MovedPermanently, 14)                                                                                            \
    X(Gone, 15)                                                                                                        \
    X(TemporarilyUnavailable, 16)                                                                                      \
    X(AddressIncomplete, 17)                                                                                           \
    X(NotImplemented, 18)                                                                                              \
    X(BadGateway, 19)                                                                                                  \
    X(SessionIntervalTooSmall, 20)                                                                                     \
    X(ServerTimeout, 21)                                                                                               \
    X(Unknown, 22)                                                                                                     \
    X(Transferred, 23)                                                                                                 \
    X(ConditionalRequestFailed, 24)                                                                                    \
    X(SasCheckRequired, 25)
// Expands the list with VORLANE_ENUM_KEY in place of X: X(Busy, 6) becomes VORLANE_ENUM_KEY(Busy,
// 6). The entries have no commas between them, so that macro has to supply the separator along
// with the enumerator. As a scoped enum, Reason needs a cast to become an integer.
enum class Reason { VORLANE_REASON_KEYS(VORLANE_ENUM_KEY) };

} // namespace vorlane
