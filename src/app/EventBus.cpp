/*
 * Keeps one bus whose posted signal reaches every subscriber's lambda, and each lambda runs its
 * handler only for its own name. Registrations are also recorded by target address, so unregister
 * can disconnect them by name.
 */
#include "app/EventBus.h"

EventBus &EventBus::instance()
{
    static EventBus bus;
    return bus;
}

void EventBus::post(const QString &name, const QVariant &sender)
{
    emit instance().posted(name, sender);
}

QMetaObject::Connection EventBus::on(EventTarget *target, const QString &name, Handler handler)
{
    EventBus &bus = instance();
    auto connection =
        connect(&bus, &EventBus::posted, target,
                [name, handler = std::move(handler)](const QString &posted, const QVariant &value) {
                    if (posted == name)
                        handler(value);
                });
    const quintptr key = quintptr(target);
    // Only a target's first registration hooks destroyed. A list emptied by unregister keeps its
    // key, so the existing hook still clears it and no second hook is added.
    if (!bus.m_cache.contains(key)) {
        // The record goes with its target: kept, every page ever opened would leave one
        // behind, and a later target at the same address would inherit it.
        connect(target, &QObject::destroyed, &bus, [key] { instance().m_cache.remove(key); });
    }
    bus.m_cache[key].append(NamedObserver{connection, name});
    return connection;
}

void EventBus::unregister(EventTarget *target, const QString &name)
{
    EventBus &bus = instance();
    auto it = bus.m_cache.find(quintptr(target));
    if (it == bus.m_cache.end())
        return;
    QList<NamedObserver> kept;
    for (const NamedObserver &entry : std::as_const(*it)) {
        if (entry.name == name)
            disconnect(entry.observer);
        else
            kept.append(entry);
    }
    *it = kept; // an emptied list stays
}

QList<NamedObserver> EventBus::registrations(const EventTarget *target)
{
    // An unknown target gives an empty list.
    return instance().m_cache.value(quintptr(target));
}

bool EventBus::knows(const EventTarget *target)
{
    return instance().m_cache.contains(quintptr(target));
}
