// Opening: the table prepares itself from the dictionary and generates the SELECT its
// query runs; the same builder makes the set-based UPDATE and DELETE.

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/DebugTrace.h"
#include "framework/data/table/TTB.h"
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
    if (!FConnection) {
        auto* pai = dynamic_cast<TTB*>(parentDataSet() ? parentDataSet() : FDataSetFieldZOL);
        setConnection(pai ? pai->Connection() : XConexao);
    }
    if (xUltimoTableName != FTableName)
        Refresh();
    xPosTabela = FConnection ? TQEPConnection::PosTabela(TabelaSemDB()) : -1;
    if (dataSetField()) {
        setFetchOnDemand(true);
        setPacketRecords(1);
    } else {
        setFetchOnDemand(false);
        setPacketRecords(-1);
    }
    if (name().isEmpty())
        setName(QStringLiteral("TB") + TabelaSemDB() +
                platform::currentDateTime().toString(QStringLiteral("hhmmsszzz")) +
                QString::number(1 + platform::randomBelow(100000)));
    const QString filtro3Salvo = FFiltro3;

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

    const bool filtradoSalvo = FFiltered;
    const QString filterSalvo = FFilter;
    if (!FFiltered)
        FFilter.clear();
    FEmTabelaVazia = false;
    if (_IgnoraQueryOnBeforeOpen) {
        platform::ProviderOptions opcoes = XProvider->options();
        opcoes.allowCommandText = true;
        XProvider->setOptions(opcoes);
    } else {
        regraPrimeiraAbertura();
    }
    FFiltered = filtradoSalvo;
    FFilter = filterSalvo;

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
    const bool vazia = ((FFilter.isEmpty() || !FFiltered) && _TabelaVaziaPrimeiraExecucao &&
                        !sqltabela::tabelaDeConfiguracao(TabelaSemDB()) && !XCamposCriados) ||
                       packetRecords() == 0;
    const QString filterSalvo = FFilter;
    if (vazia) {
        FFiltro3 = FTipoInsert == TSUpdate
                       ? QString()
                       : sqltabela::condicaoChaveVazia(xSqlDataSet->XTpBanco, dicionario());
        FFiltered = true;
        FEmTabelaVazia = true;
    }
    montaSql();
    if (vazia)
        FFilter = filterSalvo;
}

void TTB::montaSql()
{
    try {
        setCommandText(QString());
        sqltabela::TEntrada entrada;
        entrada.tipoBanco = xSqlDataSet->XTpBanco;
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
        FSql.monta(entrada, *xSqlDataSet, mestre());
        _EmpresaAgrupar = entrada.empresas;
        if (_CarregarTabelasFilhos && FTipoInsert == TSSql)
            criaConsultasFilhas();
        if (xSqlDataSet->CommandText().trimmed().isEmpty())
            throw Exception(QStringLiteral("Error Message"));
    } catch (const std::exception& erro) {
        throw Exception(QStringLiteral("Erro ao Montar SQL Table. Erro: ") +
                        platform::errorMessage(erro));
    }
}

QString TTB::nomeParametro(const QVariant& valor, const QString& campo)
{
    return FSql.parametros().novo(campo.isEmpty() ? valor : valorDeCampo(campo, valor.toString()));
}

TValoresCondicao TTB::ValoresDaCondicao(const QString& condicao) const
{
    return FSql.parametros().nomeados(condicao);
}

QVariant TTB::valorDeCampo(const QString& campo, const QString& texto) const
{
    const platform::Field* f = findField(campo);
    if (!f || platform::isTextType(f->dataType()))
        return texto;
    if (texto.isEmpty())
        return {};
    const std::optional<QVariant> armazenado = platform::fieldvalue::toStored(f->dataType(), texto);
    return armazenado ? platform::fieldvalue::toExternal(f->dataType(), *armazenado)
                      : QVariant(texto);
}

void TTB::tracoDiagnostico()
{
    GravaDepuracao(xSqlDataSet->sql(), xSqlDataSet->params());
}

void TTB::registraComMestre()
{
    if (XIgonarFiltro || XDataSetRegistrado)
        return;
    if (TTB* m = mestreTTB())
        m->RegistraDataSet(this);
}

}  // namespace zol
