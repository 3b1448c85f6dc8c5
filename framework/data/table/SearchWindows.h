#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "framework/data/table/TableTypes.h"
#include "platform/core/Hook.h"

class QObject;

namespace platform {
class DataSet;
}

namespace zol {

class TConnection;
class TTB;

// The search windows live in the user interface, which stands on the data layer: the
// table reaches them through the interfaces below, which the interface installs at its
// start-up. Without them a search says so in an error.

// The primary key of the record a search chose: its values as the key fields hold them, in
// index order, which the table positions on (a value holding ";" stays one value), and the
// same as the text of RetornaValoresIndicePrimario, joined by ";". No values: none chosen.
struct TChavePesquisa {
    QVariantList valores;
    QString texto;

    bool escolhida() const { return !valores.isEmpty(); }
    // The current record's key, or none when `escolhido` is false or the table shows no row.
    static TChavePesquisa doRegistro(bool escolhido, TTB& tabela);
};

// A search component that a table's _Pesquisa holds (the interface's general search and
// its descendants implement it).
class TPesquisaComponente {
public:
    virtual ~TPesquisaComponente() = default;
    virtual void setNomePesquisa(const QString& nome) = 0;
    virtual void set_Connection(TConnection* connection) = 0;
    // Runs the search: the chosen record's key, or none.
    virtual TChavePesquisa ExecutaChave() = 0;
    // The same as text: the key values joined by ";", empty when none was chosen.
    QString Executa() { return ExecutaChave().texto; }

    // What a code look-up edit hands over before it runs the search; a component that has
    // no use for one of them ignores it.
    virtual void setBotoesUsuario(const QString& caption1, const QString& caption2,
                                  const TUserButtom1& botao1, const TUserButtom2& botao2)
    {
        (void)caption1, (void)caption2, (void)botao1, (void)botao2;
    }
    virtual void set_TBEmpresa(TTB* empresa) { (void)empresa; }
    // The table the screen searches in and whose current row gives the result; null for its own.
    virtual void set_TTBPesquisa(TTB* tabela) { (void)tabela; }
    // The caller's extra condition and the values of its placeholders, bound with it.
    virtual void setxFiltro2(const QString& filtro, const TValoresCondicao& valores = {})
    {
        (void)filtro, (void)valores;
    }
    virtual void set_TrazerFiltrado(bool filtrado) { (void)filtrado; }
    // The screen it opens, as the ordinal of the interface's search-screen kinds (0 the
    // product search); -1 for a component that has no choice of screen, which a table's
    // _Pesquisa does not take.
    virtual int TipoTelaPesquisa() const { return -1; }
};

// What the table gives the standard search window before showing it.
struct TParametrosPesquisa {
    TConnection* conexaoTabela = nullptr;     // the window's table
    TConnection* conexaoConsultas = nullptr;  // its search queries
    QString captionBotao1, captionBotao2;
    std::function<void(QObject*sender)> cliqueBotao1, cliqueBotao2;
    QVariant codEmpresa;  // invalid: no company given
    QString tabela;
    QString nomePesquisa;  // upper-cased
    QString filtro2;
    TValoresCondicao valoresFiltro2;  // what filtro2's placeholders stand for
    TTB* tabelaPesquisa = nullptr;    // the table the window lists instead of its own
    bool filtrado = false;
};

// The standard search window, shown modally; afterwards it tells whether the search was
// to be ignored, whether a record was chosen and shows that record in DSXTB.
class TJanelaPesquisa {
public:
    virtual ~TJanelaPesquisa() = default;
    virtual void ShowModal() = 0;
    virtual bool xIgnorarPesquisa() const = 0;
    virtual bool XOK() const = 0;
    virtual platform::DataSet* DSXTB() = 0;
};

// The advanced search window of a table; ShowModal is true when it closed with OK.
class TJanelaPesquisaAvancada {
public:
    virtual ~TJanelaPesquisaAvancada() = default;
    virtual bool ShowModal() = 0;
    virtual bool FMudouVisao() const = 0;
};

class TJanelasPesquisa {
public:
    virtual ~TJanelasPesquisa() = default;
    virtual std::unique_ptr<TJanelaPesquisa> criaPesquisa(
        TTB& tabela, const TParametrosPesquisa& parametros) = 0;
    virtual std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(
        TTB& tabela, const QString& nomeVisao) = 0;
    // The search component of one of the specialised screens (tipoTela is a TTTelaPesquisa
    // ordinal of the user interface) on that connection and company table, ready to be a
    // table's _Pesquisa: a QObject that is a TPesquisaComponente. Null when the program has
    // no such screen.
    virtual std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection* conexao,
                                                      TTB* tbEmpresa)
    {
        (void)tipoTela;
        (void)conexao;
        (void)tbEmpresa;
        return nullptr;
    }
};

// The search windows the tables use (not owned); null: none.
platform::Hook<TJanelasPesquisa*>& janelasPesquisaHook();
TJanelasPesquisa* janelasPesquisa();

// A layer of the search windows: made, it installs itself in front of what was installed
// before and hands that every request it does not answer itself (a window nobody installed
// is an error, a screen nobody installed is null); destroying it takes it out again.
class TCamadaJanelasPesquisa : public TJanelasPesquisa {
public:
    TCamadaJanelasPesquisa();
    std::unique_ptr<TJanelaPesquisa> criaPesquisa(TTB& tabela,
                                                  const TParametrosPesquisa& parametros) override;
    std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(
        TTB& tabela, const QString& nomeVisao) override;
    std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection* conexao,
                                              TTB* tbEmpresa) override;

protected:
    TJanelasPesquisa* anteriores() const { return instalacao_.replaced(); }

private:
    platform::Hook<TJanelasPesquisa*>::Installation instalacao_;
};

}  // namespace zol
