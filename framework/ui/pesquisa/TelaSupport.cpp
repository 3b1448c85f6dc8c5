/*
 * Helpers for building screens in code: one gives a table its names, index and master link without
 * opening it, the other makes a bold 10-point heading.
 */
#include "framework/ui/pesquisa/TelaSupport.h"

#include <QLabel>

#include "framework/data/table/TTB.h"

namespace zol {

void PreparaTabela(TTB& tabela, const QString& nome, const QString& tabelaFisica, const QString& indice,
                   platform::DataSource* mestre, const QString& camposMestre)
{
    tabela.setName(nome);
    tabela.setTableName(tabelaFisica);
    tabela.setIndexFieldNames(indice);
    tabela.setMasterSource(mestre);
    tabela.MasterFields = camposMestre;
}

QLabel* CriaTitulo(const QString& texto, QWidget* tela)
{
    // The parent widget owns the label; placing it is left to the caller.
    auto* titulo = new QLabel(texto, tela);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    negrito.setPointSize(10);
    titulo->setFont(negrito);
    return titulo;
}

}  // namespace zol
