/*
 * Holds the one process-wide token store. A MemoryTokenStore is created on first use when none was
 * installed, so a call to instance() before installIfNone keeps that memory store.
 */
#include "app/TokenStore.h"

#include <QObject>
#include <QPointer>
#include <utility>

namespace {
std::unique_ptr<TokenStore> g_store;
}

TokenStore::~TokenStore() = default;

TokenStore &TokenStore::instance()
{
    if (!g_store)
        g_store = std::make_unique<MemoryTokenStore>();
    return *g_store;
}

void TokenStore::install(std::unique_ptr<TokenStore> store)
{
    g_store = std::move(store);
}

void TokenStore::installIfNone(std::unique_ptr<TokenStore> store)
{
    if (!g_store)
        g_store = std::move(store);
}

struct MemoryTokenStore::Held
{
    QPointer<QObject> context;
    std::function<void(const QString &)> done;
};

void MemoryTokenStore::load(QObject *context, std::function<void(const QString &)> done)
{
    if (!context)
        return;
    // While answers are held, the context is kept through a QPointer, so a context destroyed
    // before answerHeld is skipped. A null context is never answered.
    if (m_hold) {
        m_held.append(std::make_shared<Held>(Held{context, std::move(done)}));
        return;
    }
    done(m_token);
}

int MemoryTokenStore::answerHeld()
{
    // The list is taken out first, so a callback that loads again is held for the next round. The
    // count includes skipped entries.
    const auto held = std::exchange(m_held, {});
    for (const auto &h : held) {
        if (h->context)
            h->done(m_token);
    }
    return int(held.size());
}
