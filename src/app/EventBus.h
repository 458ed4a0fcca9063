#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// A subscriber's identity on the bus. A subscriber keeps one for its lifetime;
// registrations die with it.
class EventTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// One registration made through the bus.
struct NamedObserver
{
    QMetaObject::Connection observer;
    QString name;
};

// Named events between parts of the program that do not hold each other.
// Everything happens on the GUI thread, so handlers run synchronously from post().
class EventBus : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant &value)>;

    static EventBus &instance();

    static void post(const QString &name, const QVariant &sender = {});
    // Runs handler for every later post of name, until unregister(target, name) or
    // until target is destroyed.
    static QMetaObject::Connection on(EventTarget *target, const QString &name, Handler handler);
    // Drops every registration of name made for target; other names stay.
    static void unregister(EventTarget *target, const QString &name);

    // Registrations recorded for target (tests).
    static QList<NamedObserver> registrations(const EventTarget *target);
    static bool knows(const EventTarget *target);

signals:
    void posted(const QString &name, const QVariant &value);

private:
    QHash<quintptr, QList<NamedObserver>> m_cache;
};
