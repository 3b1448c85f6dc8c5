#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <utility>

#include "framework/ui/filter/FilterEditor.h"
#include "platform/dataset/Params.h"

namespace zol {

class TTB;

enum TCampoRetorno {
    crTodosCamposTodasTabelas,
    crCamposTabelaPrincipal,
    crTotalRegistroTodasTabelas,
    crTotalRegistroTabelaPrincipal,
};

// One searchable field: Nome is table + "__" + field, the result column's name too.
struct TInfoCampos {
    QString Descricao;
    QString Nome;
    QString Tipo;
    QString TipoControle;
    QString PropControle;
};

// How a result column shows its field.
struct TColunaResultado {
    enum TTipoColuna { tcTexto, tcCheckBox, tcLista };
    QString Caption;
    QString Nome;  // the column's name and the field it shows
    TTipoColuna Tipo = tcTexto;
    QString ValorMarcado, ValorDesmarcado;     // check box: stored values of "Sim" and "Não"
    QList<std::pair<QString, QString>> Itens;  // list: (text, value)
};

// The view that shows the search's rows: the control gives it its columns each time the
// fields are built. Without one, the control keeps the columns itself (ColunasResultado).
class TVisaoResultadoFiltro {
public:
    virtual ~TVisaoResultadoFiltro() = default;
    virtual void RecriaColunas(const QList<TColunaResultado>& colunas) = 0;
};

// A select with the values of its parameters, typed.
struct TInstrucaoFiltro {
    QString sql;
    platform::Params params;
};

// The condition editor of the advanced search: its fields are those the dictionary marks
// for advanced search, of a main table and of its descendant tables; the user's conditions
// become one select over the main table joined to its descendants, run on the table given
// as DataSet. Condition values are always statement parameters and columns always come
// from the dictionary. Named views of the conditions are kept in TINI per user, one of
// them the table's default.
class TZOLcxFilterControl : public FilterEditor {
    Q_OBJECT
public:
    explicit TZOLcxFilterControl(QWidget* parent = nullptr);
    ~TZOLcxFilterControl() override;

    // Setting the table builds the fields, the joins and the result columns, and leaves
    // the table open on no rows.
    TTB* DataSet() const { return FDataSet; }
    void setDataSet(TTB* Value);
    int CodEmpresa() const { return FCodEmpresa; }
    void setCodEmpresa(int codEmpresa) { FCodEmpresa = codEmpresa; }
    TCampoRetorno CamposRetorno() const { return FCamposRetorno; }
    void setCamposRetorno(TCampoRetorno campos) { FCamposRetorno = campos; }
    // Set before DataSet; not owned.
    TVisaoResultadoFiltro* LinkComponent() const { return FCamposGrid; }
    void setLinkComponent(TVisaoResultadoFiltro* visao) { FCamposGrid = visao; }

    // The menu a right click on the control shows; without one the click does nothing.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void setPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    const QString& Tabela() const { return FTabela; }
    const QList<TInfoCampos>& CamposVisiveis() const { return FCamposVisiveis; }
    const QList<TColunaResultado>& ColunasResultado() const { return FColunas; }
    const QString& ListaSelect() const { return FListaSelect; }
    const QString& ListaSelectTabelaPrincipal() const { return FListaSelectTabelaPrincipal; }
    const QString& Relacionamento() const { return FRelacionamento; }

    // Runs the search; a failure is shown to the user and leaves the result empty.
    bool AplicaFiltro();
    // The select of the current conditions, with its parameters.
    TInstrucaoFiltro Instrucao();
    QString CommandText() { return Instrucao().sql; }
    // The main table's key condition of the result row under the cursor, for `destino` (the
    // main table) to position on: its values are that table's condition parameters, never
    // text. "1=2" when no key has a value.
    QString RegistroPosicionado(TTB& destino) const;

    // The saved views of this table for this user (columns SESSAO and CHAVE), re-read.
    TTB& ListaVisoes();
    void SalvaVisao(const QString& pNomeVisao);
    void ExcluirVisao(const QString& pNomeVisao);
    // A blank name clears the conditions; false when there is no such view.
    bool CarregaVisao(const QString& pNomeVisao);
    void DefinirPadrao(const QString& pNomeVisao);
    const QString& SessaoVisao() const { return FSessaoVisao; }

    bool UsuarioSincronizado();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void carregaCampos(const QString& coluna, const QString& tabela, QSet<QString>& visitadas);
    void adicionaCampo(const QString& arquivo, const QString& descricaoTabela, const QString& nome,
                       const QString& discriminacao, const QString& tipo,
                       const QString& tipoControle, const QString& propriedade);
    QString relacionamentos(const QString& pai, QSet<QString>& visitadas);
    QList<std::pair<QString, QString>> itensLista(const QString& arquivo, const QString& campo);
    void recriaColunas();
    void abreSemLinhas();
    QString chaveVisao(const QString& nome) const { return FTabela + QLatin1Char(';') + nome; }
    QString sessaoPesquisa() const { return QStringLiteral("PESQUISA;") + FSessaoVisao; }
    QString sessaoPadrao() const { return QStringLiteral("PESQPADRAO;") + FSessaoVisao; }
    void apagaVisao(const QString& nome);

    TTB* FDataSet = nullptr;
    QString FTabela;
    QString FCamposChave;
    QString FListaChaves;  // the main table's key columns, as the select lists begin
    QString FListaSelect;
    QString FListaSelectTabelaPrincipal;
    QString FRelacionamento;
    QList<TInfoCampos> FCamposVisiveis;
    QList<TColunaResultado> FColunas;
    TVisaoResultadoFiltro* FCamposGrid = nullptr;
    QPointer<QMenu> FPopupMenu;
    std::unique_ptr<TTB> FTBVisoes;
    QString FSessaoVisao;
    int FCodEmpresa = 0;
    TCampoRetorno FCamposRetorno = crTodosCamposTodasTabelas;
};

}  // namespace zol
