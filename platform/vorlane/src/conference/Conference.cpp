#include "vorlane/Conference.hpp"

namespace vorlane {

int Conference::enter() {
    if (m_in)
        return -1;
    m_in = true;
    return 0;
}

int Conference::leave() {
    if (!m_in)
        return -1;
    m_in = false;
    return 0;
}

} // namespace vorlane
