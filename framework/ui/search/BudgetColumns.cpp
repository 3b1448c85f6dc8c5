/*
 * Removes the columns with budget amounts, commission and margin from a grid when the connection's
 * owner says that the user is a technical estimator. The owner is asked by method name through
 * Qt's meta-object, so this code needs no knowledge of its class. Each column's name is then
 * reduced to a field name and looked up in the dictionary under three tables in turn.
 */
#include "framework/ui/search/BudgetColumns.h"

#include <QMetaObject>

#include "framework/data/DictionaryIndex.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/GridTableView.h"

namespace zol {

void EsconderColunasValorOrcamento(GridTableView& view, TQEPConnection* connection,
                                   bool nomesComTabela)
{
    QObject* dono = connection ? connection->parent() : nullptr;
    if (!dono)
        throw Exception(QStringLiteral("Owner do connection não atribuído!"));
    // indexOfMethod wants the signature with its parentheses, while invokeMethod below wants the
    // bare name.
    if (dono->metaObject()->indexOfMethod("VerificaSeOrcamentistaTecnico()") < 0)
        return;
    bool tecnico = false;
    if (!QMetaObject::invokeMethod(dono, "VerificaSeOrcamentistaTecnico", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, tecnico)) ||
        !tecnico)
        return;
    for (const char* nome : {"TORCAMENTO", "TORCAMENTO_ITENS", "TORCAMENTO_ITENS_COMISSAO"}) {
        const QString tabela = QString::fromLatin1(nome);
        // Goes from last to first, so that removing a column does not shift those still to be
        // visited.
        for (int c = view.columnCount() - 1; c >= 0; --c) {
            GridColumn* coluna = view.column(c);
            QString campo = coluna->Name;
            // For TORCAMENTO, "TORCAMENTO__TOTAL" becomes "TOTAL".
            if (nomesComTabela)
                campo.remove(tabela + QStringLiteral("__"), Qt::CaseInsensitive);
            else
                campo.remove(QStringLiteral("TBGridPesq"));
            int indexTabela = -1;
            const int posicao = PosCampoDicionario(tabela, campo, indexTabela);
            if (posicao <= 0)
                continue;
            const TSatrib& atributo =
                XTabelasSistema[std::size_t(indexTabela)].Campos[std::size_t(posicao)];
            if (atributo.Tipo == QLatin1String("ftCurrency") ||
                campo.compare(QLatin1String("PERCENTUAL_COMISSAO"), Qt::CaseInsensitive) == 0 ||
                campo.compare(QLatin1String("MARGEM_LUCRO"), Qt::CaseInsensitive) == 0)
                view.removeColumn(coluna);
        }
    }
    view.applyColumns();
}

}  // namespace zol
