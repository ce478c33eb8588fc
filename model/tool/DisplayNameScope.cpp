#include "model/tool/DisplayNameScope.hpp"

namespace {
// The innermost scope alive on this thread.
thread_local DisplayNameScope *t_scope = nullptr;
} // namespace

DisplayNameScope::DisplayNameScope()
    : m_outer(t_scope) {
    t_scope = this;
}

DisplayNameScope::~DisplayNameScope() {
    t_scope = m_outer;
}

QHash<QString, QString> *DisplayNameScope::names() {
    return t_scope ? &t_scope->m_names : nullptr;
}
