#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace zol {

// A titled box of mutually exclusive choices, read and set by position (-1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& titulo, const QStringList& itens, QWidget* parent = nullptr);

    int ItemIndex() const { return grupo_->checkedId(); }
    // A position outside the items leaves none chosen.
    void setItemIndex(int indice);
    int count() const { return int(grupo_->buttons().size()); }

signals:
    void clicked(int indice);

private:
    QButtonGroup* grupo_;
};

}  // namespace zol
