#include "app/TokenStore.h"

#include <QObject>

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

void MemoryTokenStore::load(QObject *context, std::function<void(const QString &)> done)
{
    if (context)
        done(m_token);
}
