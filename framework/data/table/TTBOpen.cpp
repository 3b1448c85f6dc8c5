// Opening: the table prepares itself from the dictionary and generates the SELECT its
// query runs; the same builder makes the set-based UPDATE and DELETE.

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/DebugTrace.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorMessage.h"
#include "platform/core/Random.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// Tables of settings: they hold their rows from the first open on.
const QString kTabelasConfiguracao = QStringLiteral(
    "TAP_CFG;TBOL_CFG;TCFGCNAB;TCFG_ANEXOS;TCFG_APONTA;TCFG_AP_SERV;TCFG_CERTIFICADO_QUALIDADE;"
    "TCFG_COMPRAS;"
    "TCFG_COT_MAT;TCFG_FIN;TCFG_FIN_TAXA_CAPTACAO;TCFG_IMPORTACAO;TCFG_INSPECAO;TCFG_INSTRUMENTO;"
    "TCFG_ITEM_FIXO;"
    "TCFG_MARKUP_VENDA;TCFG_NF;TCFG_NF_PARAMETROS;TCFG_NF_PARAMETROS_ACESSO;TCFG_NF_PARAMETROS_"
    "LAYOUT;"
    "TCFG_NF_PAR_LAYOUT_MATRI;TCFG_N_CONFORMIDADE;TCFG_ORCAMENTO;TCFG_ORD_COM;TCFG_PERMISSAO_"
    "COMPRA;"
    "TCFG_PERMISSAO_COMPRA_AUX;TCFG_PLU;TCFG_RELATORIOS;TCFG_RETORNO;TCFG_RM2;TCFG_SAIDA;TCFG_SER;"
    "TCFG_SOL_MAT;"
    "TFAM_CFG;TMENSAGERIA_CFG;");

const platform::TDateTime kDataNula = platform::encodeDate(1890, 1, 1);

// The word boundary keeps one numbered name from matching a longer one: ZOLP1 is found in "COD =
// :ZOLP1" but not in "COD = :ZOLP12". Case is ignored.
bool referencia(const QString& texto, const QString& nome)
{
    return texto.contains(
        QRegularExpression(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(nome)),
                           QRegularExpression::CaseInsensitiveOption));
}

}  // namespace

// Runs on each open, in a fixed order: connection and fetch mode, then the provider on the first
// open, then the SQL, then the fields, and last the base class. The filters are changed for the
// time the SQL is being built and put back afterwards.
void TTB::doBeforeOpen()
{
    if (FDataSetFieldZOL && !FDataSetFieldZOLCampoDataSet.trimmed().isEmpty() && !dataSetField()) {
        if (auto* campo = dynamic_cast<platform::DataSetField*>(
                FDataSetFieldZOL->findField(FDataSetFieldZOLCampoDataSet)))
            setDataSetField(campo);
        MsgInfo(QStringLiteral("A propriedade filter foi reescrita e não funciona. ver como fazer"),
                396, 860);
    }
    if (!FIndexFieldNames.isEmpty())
        setIndexFieldNames(FIndexFieldNames.toUpper());
    // A nested table takes the connection of its parent, and a table with no TTB parent takes the
    // global XConexao.
    if (!FConnection) {
        auto* pai = dynamic_cast<TTB*>(parentDataSet() ? parentDataSet() : FDataSetFieldZOL);
        setConnection(pai ? pai->Connection() : XConexao);
    }
    if (xUltimoTableName != FTableName)
        Refresh();
    // Stays at -1 without a connection, and criaCampos further down is then not called.
    xPosTabela = FConnection ? TQEPConnection::PosTabela(TabelaSemDB()) : -1;
    // Replaces whatever packet size was set before the open: 1 for a nested table, -1 for the
    // others.
    if (dataSetField()) {
        setFetchOnDemand(true);
        setPacketRecords(1);
    } else {
        setFetchOnDemand(false);
        setPacketRecords(-1);
    }
    // The time to the millisecond plus a random number makes it unlikely that two unnamed tables
    // on the same data get the same name.
    if (name().isEmpty())
        setName(QStringLiteral("TB") + TabelaSemDB() +
                platform::currentDateTime().toString(QStringLiteral("hhmmsszzz")) +
                QString::number(1 + platform::randomBelow(100000)));
    // Kept because regraPrimeiraAbertura may put the empty-key condition in FFiltro3; the caller's
    // text returns once the open is done.
    const QString filtro3Salvo = FFiltro3;

    // XCamposCriados turns true near the end of this method, so an open that fails before that
    // point leaves this wiring to be done again by the next one.
    if (!XCamposCriados) {
        XProvider->setDataSet(xSqlDataSet.get());
        XProvider->setName(QStringLiteral("XProvider"));
        if (!FConnection)
            throw Exception(QStringLiteral("Connection não definido para ") + name());
        xSqlDataSet->XTpBanco = FConnection->TipoBanco();
        xSqlQueryTmp->XTpBanco = xSqlDataSet->XTpBanco;
        setProvider(XProvider.get());
        registraComMestre();
    }

    // With filtering off, the filter text is hidden from montaSql and then given back, so it is
    // still there when filtering is turned on.
    const bool filtradoSalvo = FFiltered;
    const QString filterSalvo = FFilter;
    if (!FFiltered)
        FFilter.clear();
    FEmTabelaVazia = false;
    // In this mode no SELECT is generated: the query keeps the text it has, and the provider is
    // allowed to take a command text.
    if (_IgnoraQueryOnBeforeOpen) {
        platform::ProviderOptions opcoes = XProvider->options();
        opcoes.allowCommandText = true;
        XProvider->setOptions(opcoes);
    } else {
        regraPrimeiraAbertura();
    }
    FFiltered = filtradoSalvo;
    FFilter = filterSalvo;

    // Cuts the last three characters and adds DB, so CLIENTE.ADT becomes CLIENTE.DB.
    if (FTableName.toUpper().contains(QLatin1String(".ADT")))
        FTableName = FTableName.left(FTableName.size() - 3) + QStringLiteral("DB");
    if (!FTableName.isEmpty() && !_IgnoraDoBeforeOpen && xPosTabela >= 0 && !XCamposCriados &&
        fieldCount() == 0)
        criaCampos();
    if ((_CarregarTabelasFilhos || dataSetField()) && !XCriadoCamposDataSet)
        criaCamposFilhos();
    platform::ClientDataSet::doBeforeOpen();
    XCamposCriados = true;
    FFiltro3 = filtro3Salvo;
    tracoDiagnostico();
}

// A table that is not a settings table opens with no rows the first time: the screen
// positions it on what it needs.
void TTB::regraPrimeiraAbertura()
{
    // FFilter counts only while FFiltered is on, and XCamposCriados is still false on the first
    // open. A caller that wants rows from a first open without a filter must turn
    // _TabelaVaziaPrimeiraExecucao off, as posicionaComCondicao does.
    const bool vazia =
        ((FFilter.isEmpty() || !FFiltered) && _TabelaVaziaPrimeiraExecucao &&
         !kTabelasConfiguracao.contains(TabelaSemDB().toUpper()) && !XCamposCriados) ||
        packetRecords() == 0;
    const QString filterSalvo = FFilter;
    if (vazia) {
        FFiltro3 = FTipoInsert == TSUpdate ? QString() : condicaoChaveVazia();
        FFiltered = true;
        FEmTabelaVazia = true;
    }
    montaSql();
    if (vazia)
        FFilter = filterSalvo;
}

// With the keys COD_EMPRESA and COD it gives "COD_EMPRESA is null  and COD is null ", which no row
// meets as long as key columns refuse nulls. Without a dictionary entry or key fields the text is
// empty and restricts nothing.
QString TTB::condicaoChaveVazia() const
{
    QStringList partes;
    if (const TSTabela* tabela = dicionario())
        for (const TSatrib& campo : tabela->Campos)
            if (campo.Chave)
                partes << campo.Campo + QStringLiteral(" is null ");
    return partes.join(QStringLiteral(" and "));
}

// Gathers the table's settings into one TEntrada, lets sqltabela::monta write the statement, and
// binds the parameters in order of precedence: master values, then the table's own condition
// values, then defaults for those still null. It can run without an open, as Update and DeleteTB
// do with their auxiliary table.
void TTB::montaSql()
{
    try {
        setCommandText(QString());
        sqltabela::TEntrada entrada;
        entrada.tabela = FTableName;
        entrada.tipo = FTipoInsert;
        entrada.camposSlq = FCamposSlq;
        entrada.camposIgnorados = _CamposSQLIgnorados;
        entrada.dicionario = dicionario();
        entrada.filter = FFilter;
        entrada.filtered = FFiltered;
        entrada.filtro2 = _Filtro2;
        entrada.filtro3 = FFiltro3;
        entrada.indexFieldNames = FIndexFieldNames;
        entrada.mestreDetalhe =
            MasterSource() && !MasterFields.isEmpty() && !FIndexFieldNames.isEmpty();
        entrada.masterFields = MasterFields;
        entrada.agruparEmpresa = _AgruparEmpresa;
        entrada.empresas = _EmpresaAgrupar;
        const sqltabela::TInstrucao instrucao = sqltabela::monta(entrada);
        // Copied back because the builder works on the copy in entrada; navega passes the same
        // member to condicaoDetalhe.
        _EmpresaAgrupar = entrada.empresas;
        xCamposClausulaSelect = instrucao.camposSelect;

        descartaParametrosSemUso();
        xSqlDataSet->close();
        xSqlDataSet->setCommandText(instrucao.sql);
        platform::Params& params = xSqlDataSet->params();
        if (mestre())
            preencheParametrosMestre(params, instrucao.paresMestre);
        // Remembers which parameters the table bound itself, so that a null given on purpose stays
        // null and is not turned into 0 or 1/1/1 by the loop below.
        QSet<QString> proprios;
        for (const auto& [nome, valor] : xParametrosCondicao) {
            if (platform::Param* p = params.find(nome)) {
                p->setValue(valor);
                proprios.insert(p->name());
            }
        }
        // DATAAGORA is tested first, by name, so it gets the present moment even when its type is
        // a date type. A null parameter of another known type stays null.
        for (platform::Param& p : params) {
            if (!p.isNull() || proprios.contains(p.name()))
                continue;
            if (p.name().compare(QLatin1String("DATAAGORA"), Qt::CaseInsensitive) == 0)
                p.setAsDateTime(platform::now());
            else if (platform::isDateTimeType(p.dataType()))
                p.setAsDate(platform::encodeDate(1, 1, 1));
            else if (p.dataType() == platform::FieldType::Unknown)
                p.setAsInteger(0);
        }
        if (_CarregarTabelasFilhos && FTipoInsert == TSSql)
            criaConsultasFilhas();
        // Thrown inside the try, so the caller sees this text after the "Erro ao Montar SQL Table"
        // prefix, as with a failure of the builder.
        if (xSqlDataSet->CommandText().trimmed().isEmpty())
            throw Exception(QStringLiteral("Error Message"));
    } catch (const std::exception& erro) {
        throw Exception(QStringLiteral("Erro ao Montar SQL Table. Erro: ") +
                        platform::errorMessage(erro));
    }
}

// Master values travel typed: a date as a date (an empty one as 1/1/1890, which no row
// holds), an empty number as 0, anything else as the master holds it.
void TTB::preencheParametrosMestre(platform::Params& params,
                                   const QList<std::pair<QString, QString>>& pares)
{
    platform::DataSet* m = mestre();
    // With the master closed nothing is bound here, and parameters that are still null take the
    // defaults of montaSql.
    if (!m || !m->active())
        return;
    for (const auto& [detalhe, campoMestre] : pares) {
        platform::Param* p = params.find(detalhe);
        platform::Field* origem = m->findField(campoMestre);
        if (!p || !origem)
            continue;
        if (tabela::ehCampoData(*origem)) {
            // The whole part of a date value is the day, so floor drops the time: 45000.75 becomes
            // 45000.
            p->setAsDate(origem->isNull() ? kDataNula : std::floor(origem->asDateTime()));
        } else if (origem->isNull()) {
            if (tabela::ehCampoNumerico(*origem))
                p->setAsInteger(0);
            else
                p->setAsString(QString());
        } else {
            p->assignField(*origem);
        }
    }
}

// Stores the value under a new name and returns the name without its colon, which the caller
// writes: with the counter at 4 it returns ZOLP5. A campo makes the value go through valorDeCampo
// first. The name has to be in one of the three filter texts by the next montaSql, or its value is
// dropped.
QString TTB::nomeParametro(const QVariant& valor, const QString& campo)
{
    const QString nome = QStringLiteral("ZOLP%1").arg(++xProximoParametro);
    xParametrosCondicao.append(
        {nome, campo.isEmpty() ? valor : valorDeCampo(campo, valor.toString())});
    return nome;
}

// Each positioning adds new names, so without this the list would grow with each move. It must run
// while the filters still hold the condition about to be bound.
void TTB::descartaParametrosSemUso()
{
    const QString usados = FFilter + QLatin1Char(' ') + _Filtro2 + QLatin1Char(' ') + FFiltro3;
    xParametrosCondicao.removeIf(
        [&](const std::pair<QString, QVariant>& p) { return !referencia(usados, p.first); });
}

// Turns typed text into a value of the field's type. Text fields and unknown fields keep the text,
// and an empty text for any other type becomes null.
QVariant TTB::valorDeCampo(const QString& campo, const QString& texto) const
{
    const platform::Field* f = findField(campo);
    if (!f || platform::isTextType(f->dataType()))
        return texto;
    if (texto.isEmpty())
        return {};
    const std::optional<QVariant> armazenado = platform::fieldvalue::toStored(f->dataType(), texto);
    // Text that does not convert goes on as it was typed.
    return armazenado ? platform::fieldvalue::toExternal(f->dataType(), *armazenado)
                      : QVariant(texto);
}

void TTB::tracoDiagnostico()
{
    GravaDepuracao(xSqlDataSet->sql(), xSqlDataSet->params());
}

void TTB::registraComMestre()
{
    // Auxiliary tables made by tabelaDeAgregado set XIgonarFiltro and so stay off the master's
    // list.
    if (XIgonarFiltro || XDataSetRegistrado)
        return;
    if (TTB* m = mestreTTB())
        m->RegistraDataSet(this);
}

}  // namespace zol
