/*
 * Holds new and old message counts, each with an urgent counterpart, set by the constructor and
 * read through getters.
 */
#pragma once

namespace vorlane {

// Counts of one kind of waiting message.
class MessageWaitingIndicationSummary {
public:
    // Order matters, as all four share one type: (3, 1, 5, 0) gives getNbNew() 3, getNbNewUrgent()
    // 1 and getNbOld() 5.
    MessageWaitingIndicationSummary(unsigned nbNew, unsigned nbNewUrgent, unsigned nbOld, unsigned nbOldUrgent)
        : m_nbNew(nbNew)
        , m_nbNewUrgent(nbNewUrgent)
        , m_nbOld(nbOld)
        , m_nbOldUrgent(nbOldUrgent) {}
    [[nodiscard]] unsigned getNbNew() const { return m_nbNew; }
    [[nodiscard]] unsigned getNbNewUrgent() const { return m_nbNewUrgent; }
    [[nodiscard]] unsigned getNbOld() const { return m_nbOld; }
    [[nodiscard]] unsigned getNbOldUrgent() const { return m_nbOldUrgent; }

private:
    unsigned m_nbNew, m_nbNewUrgent, m_nbOld, m_nbOldUrgent;
};

} // namespace vorlane
