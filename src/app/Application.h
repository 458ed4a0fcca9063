#pragma once

#include <QJsonObject>
#include <QObject>

// The one app-wide object; its operations act on the Consts statics and the settings store.
class Application : public QObject
{
    Q_OBJECT
public:
    explicit Application(QObject *parent = nullptr);

    // Takes the configuration stored by an earlier run. Consts::V is left as it is.
    void loadConfig();
    // Takes and stores a fresh configuration (the "data" of a configuration reply).
    void saveConfig(const QJsonObject &data);

    // Restores the signed-in user stored by an earlier run.
    void loadUser();

    // Forgets the signed-in user: token and record, in memory and in the stores.
    static void signOut();
};
