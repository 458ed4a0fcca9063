#pragma once

#include "detail/CardSection.h"
#include "models/CollectionModels.h"

#include <QList>

// A collection's members: the section's header row, then one card per member in a
// sideways line, in the order the service lists them.
class MemberSection : public CardSection
{
    Q_OBJECT
public:
    explicit MemberSection(QWidget *parent = nullptr);

    void setItems(const QList<Child> &items);

signals:
    void openMember(const Child &item);

private:
    QList<Child> m_items;
};
