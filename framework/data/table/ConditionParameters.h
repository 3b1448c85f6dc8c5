#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/data/table/TableTypes.h"

namespace platform {
class Params;
}

namespace zol {

// The values a table's own conditions compare with. A condition names each value by a
// placeholder (":ZOLP1", ":ZOLP2" ...) instead of writing it into the SQL; the values stay
// here until the table binds them into the statement it runs, or hands them to whoever runs
// the condition elsewhere (an aggregate's table, a search window).
class TParametrosCondicao {
public:
    // Keeps `valor` and returns the name of its placeholder (without the ":").
    QString novo(const QVariant& valor);
    // The values of the placeholders `condicao` names, whole names only (ZOLP1 is not
    // ZOLP10), in the order they were made.
    TValoresCondicao nomeados(const QString& condicao) const;
    // Forgets the values none of `condicoes` names any more.
    void descartaSemUso(const QStringList& condicoes);
    // Binds every value whose placeholder the statement has; the names bound, as the
    // statement spells them.
    QStringList vincula(platform::Params& params) const;

    const TValoresCondicao& valores() const { return valores_; }

private:
    TValoresCondicao valores_;
    int ultimo_ = 0;
};

}  // namespace zol
