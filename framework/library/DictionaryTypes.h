#pragma once

#include <QString>
#include <vector>

namespace zol {

// The data dictionary as the connection loads it from the system tables; the fields keep
// the order in which the dictionary cache serialises them.

struct TSListaLookup {  // one value of a list field
    QString Texto;
    QString Valor;
};

struct TSLookupSAtrib {  // one link of a lookup field
    QString CampoPai;    // field of the table that owns the lookup field
    QString CampoFilho;  // field of the looked-up table
};

struct TSRelacionaTabelaPai {  // a relation of a table to its parent
    QString CampoPai;
    QString CampoFilho;
};

struct TSatrib {  // one field of a table
    QString Campo;
    QString Descricao;
    QString Tipo;
    int Tamanho = 0;
    bool Chave = false;
    QString Mascara;
    bool VisivelNaPesquisa = false;
    QString TipoControle;
    QString PropriedadeControle;
    std::vector<TSListaLookup> ValoresLista;
    int Incremento = 0;
    QString ValorPadrao;
    bool SomenteLeitura = false;
    bool Obrigatorio = false;
    bool Visivel = false;
    QString TabelaLookup;
    QString RetornoCampoLookup;
    int SequenciaPesquisa = 0;
    bool LookupRecebeAtualizacao = false;
    QString referencia1;
    QString referencia2;
    QString hint;
    int Precisao_decimal = 0;
    std::vector<TSLookupSAtrib> CamposLookup;
    bool NaoSincronizar = false;
    bool CampoDescritivo = false;
    bool BloquearDuplicacao = false;
    QString DisplayAbreviado;
};

struct TSTabela {  // one table
    QString NomeTabela;
    int Versao = 0;
    bool PesquisaAvancada = false;
    QString TabelaPai;
    bool Descricao = false;
    std::vector<TSatrib> Campos;
    QString IndicePrimario;
    std::vector<TSRelacionaTabelaPai> RelacionamentoTabelaPai;
    bool Sincronizar = false;
    QString CampoConfigSincronismo;
    bool PermiteAgendamento = false;
    QString COD_MODULO;
    QString Descricao_Tabela;
};

using TArrayOfTabela = std::vector<TSTabela>;

}  // namespace zol
