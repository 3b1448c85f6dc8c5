/*
 * Builds a search over a main table and its descendants from the data dictionary, runs it on the
 * attached data set and stores criteria as named views. setDataSet comes first: it reads the key,
 * collects fields and joins by walking the dictionary, and fills the inherited editor with those
 * fields. Instrucao then joins the prepared select lists and joins with the editor's criteria into
 * one statement, which AplicaFiltro executes. Views are rows of TINI, found by session and by a
 * key that starts with the table name, so they too depend on the table set there.
 */
#include "framework/ui/filter/ZOLcxFilterControl.h"

#include <QContextMenuEvent>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/data/table/TTB.h"
#include "framework/library/DictionaryVocabulary.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// A fragment searched for inside the error text in AplicaFiltro, so it matches only when the
// server reports the error in exactly this wording.
const QString kErroDataSqlServer = QStringLiteral(
    "conversão de um tipo de dados varchar em um tipo de dados datetime resultou em um valor fora "
    "do intervalo");

}  // namespace

TZOLcxFilterControl::TZOLcxFilterControl(QWidget* parent) : FilterEditor(parent)
{
    setObjectName(QStringLiteral("ZOLcxFilterControl"));
}

TZOLcxFilterControl::~TZOLcxFilterControl()
{
    FListaSelect.clear();
    FCamposVisiveis.clear();
}

void TZOLcxFilterControl::contextMenuEvent(QContextMenuEvent* event)
{
    // The conditions' tree has no menu of its own, so a right click on it comes here too;
    // the value editors keep theirs.
    if (FPopupMenu)
        FPopupMenu->popup(event->globalPos());
    // Accepted even when no menu is set; an ignored context menu event would pass on to the parent
    // widget.
    event->accept();
}

// False as well when there is no connection or no row with codigo 1; the emptiness test has to
// come before the first field is read.
bool TZOLcxFilterControl::UsuarioSincronizado()
{
    if (!FDataSet || !FDataSet->Connection())
        return false;
    TZOLQuery consulta(FDataSet->Connection());
    consulta.setSql(QStringLiteral("select manter_sinc_usuario from tempresa where codigo = 1"));
    consulta.open();
    return !consulta.isEmpty() && consulta.fields().at(0)->asInteger() == 1;
}

// Prepares everything the searches need, in a fixed order: names and keys, select lists, fields,
// joins, then the empty result and the columns. Calling it again for another table starts the
// lists over and, through recriaColunas, empties the conditions.
void TZOLcxFilterControl::setDataSet(TTB* Value)
{
    // Stored before anything else because the helpers called below take their connection from
    // FDataSet.
    FDataSet = Value;
    if (!Value || Value->TabelaSemDB().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("Tabela principal não encontrada."));
        return;
    }
    FTabela = Value->TabelaSemDB();
    // Table and column names are concatenated into the SQL text, where a parameter cannot stand,
    // so they go through exigeIdentificador first.
    dialeto::exigeIdentificador(FTabela);
    FCamposChave = Value->IndicePrimario();
    QStringList chaves;
    // The key columns come separated by semicolons. For a table PEDIDO with the key "COD;ITEM" the
    // list becomes "PEDIDO.COD, PEDIDO.ITEM".
    for (const QString& campo : FCamposChave.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        dialeto::exigeIdentificador(campo.trimmed());
        chaves << FTabela + QLatin1Char('.') + campo.trimmed();
    }
    FListaChaves = chaves.join(QStringLiteral(", "));
    // Both select lists begin with the key columns, and adicionaCampo appends to them. This
    // assignment must therefore precede carregaCampos; it also drops the fields of an earlier
    // table.
    FListaSelect = FListaSelectTabelaPrincipal = FListaChaves;

    // Company 3 and user 12 give "3;12" when UsuarioSincronizado() holds, and otherwise just "12".
    // FCodEmpresa is read at this point, so it has to be set before the data set for the company
    // to count.
    FSessaoVisao =
        FCodEmpresa > 0 && UsuarioSincronizado()
            ? QString::number(FCodEmpresa) + QLatin1Char(';') + QString::number(XCodUsuario)
            : QString::number(XCodUsuario);

    // The table runs the control's own statements from now on.
    Value->close();
    Value->setTableName(QString());
    Value->_IgnoraDoBeforeOpen = true;
    Value->_IgnoraQueryOnBeforeOpen = true;
    // The coming statements return other columns than the table did, so the old fields and
    // definitions are cleared in the table and in its inner data set before the next open.
    Value->clearFields();
    Value->fieldDefs().clear();
    Value->DataSet().close();
    Value->DataSet().clearFields();
    Value->DataSet().fieldDefs().clear();
    FCamposVisiveis.clear();

    QSet<QString> visitadas;
    // The walk starts with the main table itself, matched by its own name; the recursive calls
    // match by parent instead.
    carregaCampos(QStringLiteral("nome_arquivo"), FTabela, visitadas);

    QSet<QString> juntadas;
    FRelacionamento = relacionamentos(FTabela, juntadas);

    // Opening without rows gives the data set its new columns before the grid's columns are
    // rebuilt.
    abreSemLinhas();
    recriaColunas();
}

// The condition 1=2 is never true, so the result has the full column list and no rows. The
// parameters are cleared because those of an earlier search have no place in this statement.
void TZOLcxFilterControl::abreSemLinhas()
{
    FDataSet->close();
    FDataSet->setCommandText(QStringLiteral("select ") + FListaSelect + QStringLiteral(" from ") +
                             FTabela + QLatin1Char(' ') + FRelacionamento +
                             QStringLiteral(" where 1=2"));
    FDataSet->params().clear();
    FDataSet->open();
}

// Collects the searchable fields of the matching tables, then those of their descendants. coluna
// goes into the SQL text and is one of two literals: nome_arquivo for the main table, arquivo_pai
// for the children of a table. The table name itself travels as a parameter.
void TZOLcxFilterControl::carregaCampos(const QString& coluna, const QString& tabela,
                                        QSet<QString>& visitadas)
{
    if (tabela.trimmed().isEmpty())
        return;
    struct Linha {
        QString tabela, arquivo, descricaoTabela, nome, discriminacao, tipo, tipoControle,
            propriedade;
    };
    // The rows are copied out so that the query is gone before the recursion opens queries of its
    // own.
    QList<Linha> linhas;
    {
        TZOLQuery consulta(FDataSet->Connection());
        // The table's own name (not the field's) tells the tables apart, so a table without
        // searchable fields still leads to its descendants.
        consulta.setSql(
            QStringLiteral("select sarquivo.nome_arquivo, satrib.arquivo, "
                           "sarquivo.descricao_tabela, satrib.nome, satrib.discriminacao, "
                           "satrib.tipo, satrib.tipo_controle, satrib.propriedade_controle from "
                           "sarquivo left outer join satrib on "
                           "satrib.arquivo = sarquivo.nome_arquivo and satrib.pesquisa_visivel = 1 "
                           "where sarquivo.") +
            coluna +
            QStringLiteral(
                " = :pArquivo and sarquivo.pesquisa_avancada = 1 order by "
                "sarquivo.descricao_tabela, "
                "sarquivo.nome_arquivo, satrib.principal desc, satrib.sequencia_pesquisa"));
        consulta.paramByName(QStringLiteral("pArquivo")).setAsString(tabela);
        consulta.open();
        // Reads by position, so the select list, this order and the members of Linha have to
        // change together.
        auto texto = [&consulta](int i) { return consulta.fields().at(i)->asString().trimmed(); };
        for (; !consulta.eof(); consulta.next())
            linhas << Linha{texto(0), texto(1), texto(2), texto(3),
                            texto(4), texto(5), texto(6), texto(7)};
    }

    QString atual;
    auto terminaTabela = [&] {
        // A parent loop in the dictionary would otherwise never end.
        if (!atual.isEmpty() && !visitadas.contains(atual.toUpper())) {
            // Names are compared in upper case, so two spellings of one table count as the same.
            // It is marked before the descent, which is what stops a loop.
            visitadas.insert(atual.toUpper());
            carregaCampos(QStringLiteral("arquivo_pai"), atual, visitadas);
        }
    };
    for (const Linha& l : linhas) {
        // The query sorts by description and then by table name, so the rows of one table are
        // adjacent even when two tables share a description. A change of name therefore means the
        // previous table is finished and its children can follow.
        if (l.tabela != atual) {
            terminaTabela();
            atual = l.tabela;
        }
        // A table without searchable fields gives one row with an empty field name from the outer
        // join: it adds nothing here but still leads to its children. Blob fields are left out of
        // the search and of the select lists.
        if (!l.nome.isEmpty() && l.tipo != QLatin1String("ftBlob"))
            adicionaCampo(l.arquivo, l.descricaoTabela, l.nome, l.discriminacao, l.tipo,
                          l.tipoControle, l.propriedade);
    }
    // The last table has no following row to close it.
    terminaTabela();
}

void TZOLcxFilterControl::adicionaCampo(const QString& arquivo, const QString& descricaoTabela,
                                        const QString& nome, const QString& discriminacao,
                                        const QString& tipo, const QString& tipoControle,
                                        const QString& propriedade)
{
    dialeto::exigeIdentificador(arquivo);
    dialeto::exigeIdentificador(nome);
    const QString apelido = arquivo + QStringLiteral("__") + nome;
    FCamposVisiveis << TInfoCampos{descricaoTabela + QLatin1Char(':') + discriminacao, apelido,
                                   tipo, tipoControle, propriedade};
    const QString item = arquivo + QLatin1Char('.') + nome + QStringLiteral(" as ") + apelido;
    auto junta = [&item](QString& lista) {
        lista += (lista.isEmpty() ? QString() : QStringLiteral(", ")) + item;
    };
    junta(FListaSelect);
    // The main table's own fields also go into the shorter list, which Instrucao uses when only
    // that table's columns are wanted.
    if (arquivo.compare(FTabela, Qt::CaseInsensitive) == 0)
        junta(FListaSelectTabelaPrincipal);
}

// Returns the left outer joins for all descendants of pai, depth first. Two rows linking ITEM to
// PEDIDO by COD and SERIE give " left outer join ITEM on ITEM.COD = PEDIDO.COD and ITEM.SERIE =
// PEDIDO.SERIE". A table already expanded returns an empty text, which ends loops in the
// relations.
QString TZOLcxFilterControl::relacionamentos(const QString& pai, QSet<QString>& visitadas)
{
    if (visitadas.contains(pai.toUpper()))
        return {};
    visitadas.insert(pai.toUpper());
    struct Ligacao {
        QString filho, campoFilho, campoPai;
    };
    // As in carregaCampos, the links are copied out before the recursion runs further queries.
    QList<Ligacao> ligacoes;
    {
        TZOLQuery consulta(FDataSet->Connection());
        consulta.setSql(
            QStringLiteral("select * from sarq_relaciona_pai where arquivo_pai = :pArquivo order "
                           "by arquivo_filho"));
        consulta.paramByName(QStringLiteral("pArquivo")).setAsString(pai);
        consulta.open();
        for (; !consulta.eof(); consulta.next()) {
            Ligacao l{consulta.fieldByName(QStringLiteral("arquivo_filho")).asString().trimmed(),
                      consulta.fieldByName(QStringLiteral("campo_filho")).asString().trimmed(),
                      consulta.fieldByName(QStringLiteral("campo_pai")).asString().trimmed()};
            dialeto::exigeIdentificador(l.filho);
            dialeto::exigeIdentificador(l.campoFilho);
            dialeto::exigeIdentificador(l.campoPai);
            ligacoes << l;
        }
    }
    QString texto;
    QString anterior;
    for (const Ligacao& l : ligacoes) {
        // Relies on the order by arquivo_filho: consecutive rows with the same child are further
        // columns of one join, and a new name starts the next.
        if (l.filho != anterior) {
            // The child's own joins can only follow once its "on" clause is complete, so they are
            // added when the next child begins, and after the loop for the last one.
            if (!anterior.isEmpty())
                texto += relacionamentos(anterior, visitadas);
            texto += QStringLiteral(" left outer join ") + l.filho + QStringLiteral(" on ");
        } else {
            texto += QStringLiteral(" and ");
        }
        texto += l.filho + QLatin1Char('.') + l.campoFilho + QStringLiteral(" = ") + pai +
                 QLatin1Char('.') + l.campoPai;
        anterior = l.filho;
    }
    if (!anterior.isEmpty())
        texto += relacionamentos(anterior, visitadas);
    return texto;
}

// Pairs hold the text first and the value second, the order in which the editor's choices are
// read.
QList<std::pair<QString, QString>> TZOLcxFilterControl::itensLista(const QString& arquivo,
                                                                   const QString& campo)
{
    QList<std::pair<QString, QString>> itens;
    TZOLQuery consulta(FDataSet->Connection());
    consulta.setSql(QStringLiteral(
        "Select texto, valor from slista_controle  where arquivo = :pArquivo and campo = :pCampo "
        "order by texto,valor"));
    consulta.paramByName(QStringLiteral("pArquivo")).setAsString(arquivo);
    consulta.paramByName(QStringLiteral("pCampo")).setAsString(campo);
    consulta.open();
    for (; !consulta.eof(); consulta.next())
        itens.append({consulta.fields().at(0)->asString(), consulta.fields().at(1)->asString()});
    return itens;
}

// Derives the result columns and the editor's fields from FCamposVisiveis in one pass, so both
// have the same order and names. Control types other than check box and list get no choices and
// are typed as free text.
void TZOLcxFilterControl::recriaColunas()
{
    FColunas.clear();
    QList<FilterField> campos;
    for (const TInfoCampos& info : FCamposVisiveis) {
        TColunaResultado coluna;
        coluna.Caption = info.Descricao;
        coluna.Nome = info.Nome;
        // For "CLIENTE__NOME" the separator is at 7: left(7) gives CLIENTE and mid(9) gives NOME.
        const qsizetype separador = info.Nome.indexOf(QStringLiteral("__"));
        const QString arquivo = info.Nome.left(separador);
        const QString campo = info.Nome.mid(separador + 2);
        FilterField filtro{info.Nome, info.Descricao, arquivo, campo, info.Tipo, {}};
        const std::optional<TipoControle> tipo = tipoControle(info.TipoControle);
        if (tipo == TipoControle::CheckBox) {
            // The property holds the checked and the unchecked value, so "S;N" makes "Sim" search
            // for S and "Não" for N. value() returns an empty string when a part is missing.
            const QStringList valores = info.PropControle.split(QLatin1Char(';'));
            coluna.Tipo = TColunaResultado::tcCheckBox;
            coluna.ValorMarcado = valores.value(0);
            coluna.ValorDesmarcado = valores.value(1);
            filtro.choices = {{QStringLiteral("Sim"), coluna.ValorMarcado},
                              {QStringLiteral("Não"), coluna.ValorDesmarcado}};
        } else if (tipo == TipoControle::Lista) {
            coluna.Tipo = TColunaResultado::tcLista;
            coluna.Itens = itensLista(arquivo, campo);
            filtro.choices = coluna.Itens;
        }
        FColunas << coluna;
        campos << filtro;
    }
    // Replaces the editor's fields, which also empties its conditions and emits criteriaChanged.
    setFields(campos);
    if (FCamposGrid)
        FCamposGrid->RecriaColunas(FColunas);
}

// Builds the statement and its parameters without touching the data set. It throws when no table
// is set, and errors raised while converting the criteria pass through to the caller.
TInstrucaoFiltro TZOLcxFilterControl::Instrucao()
{
    if (!FDataSet || FTabela.isEmpty())
        throw Exception(QStringLiteral("Tabela principal não encontrada."));
    // For a table without descendants the join text is legitimately blank, and computing it again
    // gives a blank once more.
    if (FRelacionamento.trimmed().isEmpty()) {
        QSet<QString> juntadas;
        FRelacionamento = relacionamentos(FTabela, juntadas);
    }
    const TTipoBanco tipoBanco =
        FDataSet->Connection() ? FDataSet->Connection()->TipoBanco() : tbInterbase;
    // The criteria name fields by alias; the callback leads from that to the FilterField, or to
    // null when the editor does not have it.
    FilterSql filtro = filterToSql(
        criteria(), [this](const QString& nome) { return findField(nome); }, tipoBanco);

    TInstrucaoFiltro instrucao;
    instrucao.params = filtro.params;
    QString where = filtro.condition;
    // The company restricts the search only when one is set and the main table has a COD_EMPRESA
    // column; a negative position means it has none.
    if (FCodEmpresa > 0 &&
        TQEPConnection::PosCampo(FTabela.toUpper(), QStringLiteral("COD_EMPRESA")) >= 0) {
        // The parameter is added to those of the filter, and the condition goes in front: with a
        // filter X the result is "PEDIDO.cod_empresa = :pCodEmpresa and X". No parentheses are
        // added here, so the grouping inside X has to come from filterToSql.
        instrucao.params.add(QStringLiteral("pCodEmpresa"), platform::FieldType::Integer)
            .setAsInteger(FCodEmpresa);
        where = FTabela + QStringLiteral(".cod_empresa = :pCodEmpresa") +
                (where.isEmpty() ? QString() : QStringLiteral(" and ") + where);
    }
    if (!where.isEmpty())
        where = QStringLiteral(" where ") + where;
    const QString de =
        QStringLiteral(" from ") + FTabela + QLatin1Char(' ') + FRelacionamento + where;
    switch (FCamposRetorno) {
        // distinct removes repeated rows that the joins produce when the selected columns are
        // equal.
        case crTodosCamposTodasTabelas:
            instrucao.sql = QStringLiteral("select distinct ") + FListaSelect + de;
            break;
        case crCamposTabelaPrincipal:
            instrucao.sql = QStringLiteral("select distinct ") + FListaSelectTabelaPrincipal + de;
            break;
        // Counts joined rows, without distinct: a main record with three rows in one descendant
        // table counts as three.
        case crTotalRegistroTodasTabelas:
            instrucao.sql = QStringLiteral("select count(*) as total") + de;
            break;
        case crTotalRegistroTabelaPrincipal:
            // The joins repeat a record once per descendant row: its key counts it once.
            instrucao.sql = QStringLiteral("select count(*) as total from (select distinct ") +
                            (FListaChaves.isEmpty() ? FListaSelectTabelaPrincipal : FListaChaves) +
                            de + QStringLiteral(") PRINCIPAL");
            break;
    }
    return instrucao;
}

// Runs the search and returns true only when the data set opened. Failures are shown to the user
// and leave the data set without rows instead of throwing.
bool TZOLcxFilterControl::AplicaFiltro()
{
    if (!FDataSet || FTabela.isEmpty())
        return false;
    try {
        // Built before the data set is closed, so a value that cannot be converted is found before
        // any statement is run.
        TInstrucaoFiltro instrucao = Instrucao();
        FDataSet->close();
        FDataSet->setCommandText(instrucao.sql);
        // The parameters follow the command text they belong to, and both must be in place before
        // the open.
        FDataSet->params() = instrucao.params;
        FDataSet->open();
        return true;
    } catch (const FilterValueError& erro) {
        // FilterValueError has its own handler ahead of the general one, because it can say
        // whether a date was at fault.
        MsgInfo(erro.isDate() ? QStringLiteral("Verifique as datas informadas no filtro.")
                              : QStringLiteral("Erro ao executar o filtro: \r") + erro.message());
    } catch (const std::exception& erro) {
        const QString mensagem = platform::errorMessage(erro);
        // A date the server itself rejects is known only by its message text, and leads to the
        // same advice as one rejected earlier.
        if (mensagem.contains(kErroDataSqlServer))
            MsgInfo(QStringLiteral("Verifique as datas informadas no filtro."));
        else
            MsgInfo(QStringLiteral("Erro ao executar o filtro: \r") + mensagem);
    }
    // The rows of an earlier search must not pass for the answer to this one.
    try {
        abreSemLinhas();
    } catch (const std::exception&) {
        // If even the empty statement fails, closing still removes the earlier rows.
        FDataSet->close();
    }
    return false;
}

// Returns a condition that finds the current record's key in the main table. Without a current
// record it returns 1=2, which selects nothing, so the caller can always put the text after a
// "where".
QString TZOLcxFilterControl::RegistroPosicionado(TTB& destino) const
{
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty())
        return QStringLiteral("1=2");
    QStringList partes;
    for (const QString& nome : FCamposChave.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString campo = nome.trimmed();
        // The key columns are selected without an alias, so they are found under their plain
        // names. Null, empty or absent ones are left out, and if none remains, as after a count,
        // the result is 1=2.
        const platform::Field* f = FDataSet->findField(campo);
        if (!f || f->isNull() || f->asString().isEmpty())
            continue;
        // The value is passed through destino, so the condition is meant to be used in a statement
        // of that same table object.
        partes << FTabela + QLatin1Char('.') + campo + QStringLiteral(" = ") +
                      destino.ParametroCondicao(f->value());
    }
    return partes.isEmpty() ? QStringLiteral("1=2") : partes.join(QStringLiteral(" and "));
}

// ---------------------------------------------------------------- views

TTB& TZOLcxFilterControl::ListaVisoes()
{
    // Created on first use and owned by the control. Each call closes and reopens the same object,
    // so a reference from an earlier call shows the new list.
    if (!FTBVisoes) {
        FTBVisoes = std::make_unique<TTB>(QStringLiteral("FTBVisoes"));
        FTBVisoes->_IgnoraDoBeforeOpen = true;
        FTBVisoes->_IgnoraQueryOnBeforeOpen = true;
        // Lists the views of both sessions. The escape character has to be the one
        // keyPrefixPattern writes, because an underscore in a table name is otherwise a LIKE
        // wildcard.
        FTBVisoes->setCommandText(
            QStringLiteral("select SESSAO, CHAVE from TINI where (SESSAO = :pSessao or SESSAO = "
                           ":pSessaoPadrao) and CHAVE like "
                           ":pPrefixo escape '!' order by CHAVE"));
    }
    FTBVisoes->close();
    // Set on each call, since the data set may have changed since the list was created.
    FTBVisoes->setConnection(FDataSet ? FDataSet->Connection() : nullptr);
    platform::Params& params = FTBVisoes->params();
    params.clear();
    params.add(QStringLiteral("pSessao"), platform::FieldType::String)
        .setAsString(sessaoPesquisa());
    params.add(QStringLiteral("pSessaoPadrao"), platform::FieldType::String)
        .setAsString(sessaoPadrao());
    // The semicolon ends the table name, so the prefix "PEDIDO;" does not match the views of
    // PEDIDOITEM.
    params.add(QStringLiteral("pPrefixo"), platform::FieldType::String)
        .setAsString(keyPrefixPattern(FTabela + QLatin1Char(';')));
    FTBVisoes->open();
    return *FTBVisoes;
}

// Deletes the name from both sessions, whether it is an ordinary view or a default. Callers check
// FDataSet first, as it is used here without a test.
void TZOLcxFilterControl::apagaVisao(const QString& nome)
{
    TZOLQuery comando(FDataSet->Connection());
    comando.setSql(
        QStringLiteral("delete from TINI where (SESSAO = :pSessao or SESSAO = :pSessaoPadrao) and "
                       "CHAVE = :pChave"));
    comando.paramByName(QStringLiteral("pSessao")).setAsString(sessaoPesquisa());
    comando.paramByName(QStringLiteral("pSessaoPadrao")).setAsString(sessaoPadrao());
    comando.paramByName(QStringLiteral("pChave")).setAsString(chaveVisao(nome));
    comando.execSql();
}

// Stores the editor's current criteria as text; without a data set or table it returns silently.
void TZOLcxFilterControl::SalvaVisao(const QString& pNomeVisao)
{
    if (!FDataSet || FTabela.isEmpty())
        return;
    const QString criterios = criteriaText();
    // One row per view name: saving again replaces it, and a default saved again becomes
    // an ordinary view.
    apagaVisao(pNomeVisao);
    INIGravaStringBanco(sessaoPesquisa(), chaveVisao(pNomeVisao), criterios,
                        FDataSet->Connection());
}

void TZOLcxFilterControl::ExcluirVisao(const QString& pNomeVisao)
{
    if (!FDataSet || FTabela.isEmpty())
        return;
    apagaVisao(pNomeVisao);
}

// A blank name means no view: the conditions are emptied and the call succeeds. False means the
// view could not be looked up or does not exist, and the conditions stay as they were.
bool TZOLcxFilterControl::CarregaVisao(const QString& pNomeVisao)
{
    if (pNomeVisao.trimmed().isEmpty()) {
        clearCriteria();
        return true;
    }
    if (!FDataSet || FTabela.isEmpty())
        return false;
    // This query only finds out which of the two sessions holds the view; the text itself is read
    // from that session afterwards.
    TZOLQuery consulta(FDataSet->Connection());
    consulta.setSql(
        QStringLiteral("select SESSAO from TINI where (SESSAO = :pSessao or SESSAO = "
                       ":pSessaoPadrao) and CHAVE = :pChave"));
    consulta.paramByName(QStringLiteral("pSessao")).setAsString(sessaoPesquisa());
    consulta.paramByName(QStringLiteral("pSessaoPadrao")).setAsString(sessaoPadrao());
    consulta.paramByName(QStringLiteral("pChave")).setAsString(chaveVisao(pNomeVisao));
    consulta.open();
    if (consulta.isEmpty())
        return false;
    const QString sessao = consulta.fields().at(0)->asString();
    // Finished with before INILeStringBanco reads over the same connection.
    consulta.close();
    setCriteriaText(
        INILeStringBanco(sessao, chaveVisao(pNomeVisao), QString(), FDataSet->Connection()));
    return true;
}

// Makes one view the table's default by moving its row between sessions. If no view has the given
// name, the table ends up without a default.
void TZOLcxFilterControl::DefinirPadrao(const QString& pNomeVisao)
{
    if (!FDataSet || FTabela.isEmpty())
        return;
    // The first update returns the table's present defaults to the ordinary session. It has to run
    // first: in the opposite order it would take back the view just chosen.
    TZOLQuery comando(FDataSet->Connection());
    comando.setSql(
        QStringLiteral("update TINI set SESSAO = :pSessao where SESSAO = :pSessaoPadrao and CHAVE "
                       "like :pPrefixo escape '!'"));
    comando.paramByName(QStringLiteral("pSessao")).setAsString(sessaoPesquisa());
    comando.paramByName(QStringLiteral("pSessaoPadrao")).setAsString(sessaoPadrao());
    comando.paramByName(QStringLiteral("pPrefixo"))
        .setAsString(keyPrefixPattern(FTabela + QLatin1Char(';')));
    comando.execSql();
    // The new text needs its parameters set again. Should the chosen view already have been the
    // default, the first update moved it away and this one brings it back.
    comando.setSql(QStringLiteral(
        "update TINI set SESSAO = :pSessaoPadrao where SESSAO = :pSessao and CHAVE = :pChave"));
    comando.paramByName(QStringLiteral("pSessao")).setAsString(sessaoPesquisa());
    comando.paramByName(QStringLiteral("pSessaoPadrao")).setAsString(sessaoPadrao());
    comando.paramByName(QStringLiteral("pChave")).setAsString(chaveVisao(pNomeVisao));
    comando.execSql();
}

}  // namespace zol
