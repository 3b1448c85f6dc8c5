#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/data/table/SearchWindows.h"

namespace testsupport {

// A search component as a specialised search screen would be: it returns the key it is
// given and keeps what it was handed. It stands for a general search (a screen kind of
// its own); `tipoTela` -1 makes it a search without a choice of screen.
class RecordingSearchComponent : public QObject, public zol::TPesquisaComponente {
public:
    void setNomePesquisa(const QString& nome) override { nomes << nome; }
    void set_Connection(zol::TConnection* c) override { conexao = c; }
    zol::TChavePesquisa ExecutaChave() override { return chave; }
    int TipoTelaPesquisa() const override { return tipoTela; }

    QStringList nomes;
    zol::TConnection* conexao = nullptr;
    zol::TChavePesquisa chave;
    int tipoTela = 0;
};

// The search windows as the user interface would show them, answered by the test and
// keeping what each was given. The standard window lists `escolhas`, or when that is null
// the table searched (opened if it is not); while it is shown `usuario` acts on that table
// and says whether a record was chosen: the current one. Without `usuario` the current
// record is chosen. The advanced window closes with OK and a changed view.
class RecordingSearchWindows : public zol::TJanelasPesquisa {
public:
    std::unique_ptr<zol::TJanelaPesquisa> criaPesquisa(zol::TTB& tabela,
                                                       const zol::TParametrosPesquisa& p) override;
    std::unique_ptr<zol::TJanelaPesquisaAvancada> criaPesquisaAvancada(
        zol::TTB& tabela, const QString& visao) override;
    std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, zol::TConnection* conexao,
                                              zol::TTB* empresa) override;

    zol::TTB* escolhas = nullptr;
    std::function<bool(zol::TTB&)> usuario;
    zol::TChavePesquisa chaveDaTela;  // the key a specialised screen's component returns

    QList<zol::TParametrosPesquisa> vistos;  // what each standard window was given
    QStringList filtros;                     // the searched table's filter as each opened
    QList<bool> vaziasNaPrimeira;  // whether each searched table was to open empty at first
    QStringList visoes;            // the view each advanced window was given
    struct Tela {
        int tipo;
        zol::TConnection* conexao;
        zol::TTB* empresa;
    };
    QList<Tela> telas;  // the specialised screens asked for
};

}  // namespace testsupport
