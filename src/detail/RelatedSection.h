#pragma once

#include "detail/CardSection.h"
#include "models/DetailModels.h"

#include <QList>

// "You may like": the section's header row, then the related titles in a sideways line.
class RelatedSection : public CardSection
{
    Q_OBJECT
public:
    explicit RelatedSection(QWidget *parent = nullptr);

    void setItems(const QList<Related> &items);

signals:
    void openRelated(const Related &item);

private:
    QList<Related> m_items;
};
