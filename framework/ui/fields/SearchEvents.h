#pragma once

#include <QString>
#include <functional>

class QObject;

namespace zol {

// Around a dictionary search run by a field control or by a grid column (the sender):
// before it, where the handler may fill an extra filter, and after each value it copied
// into the record.
using TAntesInicarPesquisa =
    std::function<void(QObject* Sender, const QString& pNomeCampo, QString& pFiltroAdicional)>;
using TDepoisPesquisa =
    std::function<void(QObject* Sender, const QString& pNomeCampo, const QString& pValorRetorno)>;

}  // namespace zol
