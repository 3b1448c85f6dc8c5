#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/data/DS.h"
#include "framework/data/table/TTB.h"
#include "framework/ui/script/DataSetScript.h"

namespace zol {

// The framework's table as a component a screen owns under a name: a TTB that scripts
// reach by that name, with the table's settings as properties and its operations as
// methods besides the dataset's own (Open, First, FieldByName ...). The methods and
// property writes keep the table's errors: the engine hands them to the script naming the
// table and the member ("TBCliente.Grava: ...").
class TTBComponente : public TDataSetScript, public TTB {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE setFiltered)
    Q_PROPERTY(QString _Filtro2 MEMBER _Filtro2)
    Q_PROPERTY(QString Filtro3 READ Filtro3 WRITE setFiltro3)
    Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(QString _CamposSlq READ _CamposSlq WRITE set_CamposSlq)
    Q_PROPERTY(QString _CamposSQLIgnorados MEMBER _CamposSQLIgnorados)
    Q_PROPERTY(QString MasterFields MEMBER MasterFields)
    Q_PROPERTY(QObject* MasterSource READ fonteMestre WRITE setFonteMestre)
    Q_PROPERTY(QObject* Connection READ conexao WRITE setConexao)
    Q_PROPERTY(QString AutoIncremento MEMBER AutoIncremento)
    Q_PROPERTY(QString _AutoInc MEMBER _AutoInc)
    Q_PROPERTY(QString _CampoAnexo READ _CampoAnexo WRITE set_CampoAnexo)
    Q_PROPERTY(bool _AplicaUpdates MEMBER _AplicaUpdates)
    Q_PROPERTY(bool _VerificaSeCamposObrigatorios MEMBER _VerificaSeCamposObrigatorios)
    Q_PROPERTY(bool _JustificaExclusao MEMBER _JustificaExclusao)
    Q_PROPERTY(bool _TabelaVaziaPrimeiraExecucao MEMBER _TabelaVaziaPrimeiraExecucao)
    Q_PROPERTY(bool _NaoAbrirAutomaticamente MEMBER _NaoAbrirAutomaticamente)
    Q_PROPERTY(bool _IgnoraQueryOnBeforeOpen MEMBER _IgnoraQueryOnBeforeOpen)
    Q_PROPERTY(bool _DesabilitaRelacionamento MEMBER _DesabilitaRelacionamento)
    Q_PROPERTY(bool _CarregarTabelasFilhos MEMBER _CarregarTabelasFilhos)
    Q_PROPERTY(bool _IgnoraEmpresaIncremento MEMBER _IgnoraEmpresaIncremento)
    Q_PROPERTY(bool _TrazerPesquisaFiltrada MEMBER _TrazerPesquisaFiltrada)
    Q_PROPERTY(QObject* _Pesquisa READ _Pesquisa WRITE set_Pesquisa)
    Q_PROPERTY(QString _CamposAdicionaisParaPesquisa MEMBER _CamposAdicionaisParaPesquisa)
    Q_PROPERTY(QString UserCaption1 MEMBER UserCaption1)
    Q_PROPERTY(QString UserCaption2 MEMBER UserCaption2)
    Q_PROPERTY(bool _EnableFieldChange MEMBER _EnableFieldChange)
    Q_PROPERTY(bool _Log MEMBER _Log)
    Q_PROPERTY(QString _MODULO MEMBER _MODULO)
    Q_PROPERTY(QString DataBaseName MEMBER DataBaseName)
    Q_PROPERTY(QString XPathAlias MEMBER XPathAlias)
    Q_PROPERTY(bool _IgnoraAtualizacaoLookupFisico MEMBER _IgnoraAtualizacaoLookupFisico)
    Q_PROPERTY(bool _Thread MEMBER _Thread)
    Q_PROPERTY(bool _AgruparEmpresa MEMBER _AgruparEmpresa)
    Q_PROPERTY(bool _AutoIncrementoRelacionado MEMBER _AutoIncrementoRelacionado)
    Q_PROPERTY(bool _IngoraRelacionamentoIncremento MEMBER _IngoraRelacionamentoIncremento)
    Q_PROPERTY(bool _FazerLogZOL MEMBER _FazerLogZOL)
    Q_PROPERTY(bool _IgnoraDoBeforeOpen MEMBER _IgnoraDoBeforeOpen)
    Q_PROPERTY(bool _IgnoraCalcFields READ _IgnoraCalcFields WRITE set_IgnoraCalcFields)
    Q_PROPERTY(bool ForcarUserButton1 MEMBER ForcarUserButton1)
    Q_PROPERTY(bool ForcarUserButton2 MEMBER ForcarUserButton2)
    Q_PROPERTY(bool StoreDefs MEMBER StoreDefs)
    Q_PROPERTY(bool StoreActive MEMBER StoreActive)
    Q_PROPERTY(QString Version MEMBER Version)
    Q_PROPERTY(QString _CamposExcessaoIgnoraLookup MEMBER _CamposExcessaoIgnoraLookup)
    Q_PROPERTY(QString _Observacao1 MEMBER _Observacao1)
    Q_PROPERTY(QString _Observacao2 MEMBER _Observacao2)
    Q_PROPERTY(int _usuario MEMBER _usuario)
    Q_PROPERTY(QString DataSetFieldZOLCampoDataSet READ DataSetFieldZOLCampoDataSet WRITE
                   setDataSetFieldZOLCampoDataSet)
    Q_PROPERTY(QStringList _CamposVisiveis READ _CamposVisiveis)
    Q_PROPERTY(QStringList _CamposLog READ _CamposLog)
    // Settings the table keeps fixed: a write changes nothing.
    Q_PROPERTY(QString ProviderName READ ProviderName WRITE setProviderName)
    Q_PROPERTY(bool SyncSqlByRange READ SyncSqlByRange WRITE ignora)
    Q_PROPERTY(bool _RecriaCampos READ _RecriaCampos WRITE ignora)
    // The provider's options as a set: "[poAllowCommandText]" or "[]".
    Q_PROPERTY(QString Options READ opcoes WRITE setOpcoes)
    Q_PROPERTY(QStringList Campos READ Campos)
    Q_PROPERTY(QString IndicePrimario READ IndicePrimario)
    Q_PROPERTY(QString TabelaSemDB READ TabelaSemDB)
    Q_PROPERTY(QString JustificativaExclusao READ JustificativaExclusao)
public:
    explicit TTBComponente(QObject* owner = nullptr, const QString& nome = QString());
    ~TTBComponente() override;

    using TTB::Apaga;
    using TTB::DataSet;
    using TTB::Editar;
    using TTB::Filter;
    using TTB::Filtered;
    using TTB::Novo;
    using TTB::setFilter;
    using TTB::setFiltered;

    // The table's operations as scripts call them.
    Q_INVOKABLE bool Anterior();
    Q_INVOKABLE bool Posterior();
    Q_INVOKABLE bool Editar();
    Q_INVOKABLE void Novo();
    Q_INVOKABLE bool Grava();
    Q_INVOKABLE bool Cancela();
    Q_INVOKABLE bool Procura(const QString& campo);
    Q_INVOKABLE void Prepare();
    Q_INVOKABLE bool Apaga();
    Q_INVOKABLE void Update(const QString& Campos, const QString& WhereAdicional = QString());
    Q_INVOKABLE void DeleteTB(const QString& WhereAdicional = QString());
    Q_INVOKABLE int Incremento();
    Q_INVOKABLE int AutoInc();
    Q_INVOKABLE void ArrumaIncrementos();
    Q_INVOKABLE void Ultimo(bool Usar_Filtro2 = false);
    Q_INVOKABLE void TB_Proximo(bool Usar_Filtro2 = false,
                                const QString& IndiceAdicional = QString());
    Q_INVOKABLE void TB_Anterior(bool Usar_Filtro2 = false,
                                 const QString& IndiceAdicional = QString());
    Q_INVOKABLE bool PosicionaTB(const QString& Filtro, bool Usar_Filtro2 = false);
    Q_INVOKABLE void Posiciona(const QString& XcamposPesquisa);
    Q_INVOKABLE void TabelaVazia();
    Q_INVOKABLE void RefreshTB();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE QString RetornaValoresIndicePrimario(const QString& Indice = QString());
    Q_INVOKABLE bool GotoKey();
    Q_INVOKABLE bool LocateTB(const QString& pString, const QVariant& pVariant);
    Q_INVOKABLE void MarcaRegistro();
    Q_INVOKABLE void VaiParaRegistroMarcado();
    Q_INVOKABLE QVariant Soma(const QString& Campos, const QString& WhereAdicional = QString(),
                              bool IgnoraFiltros = false);
    Q_INVOKABLE QVariant Maximo(const QString& Campos, const QString& WhereAdicional = QString(),
                                bool IgnoraFiltros = false);
    Q_INVOKABLE QVariant Minimo(const QString& Campos, const QString& WhereAdicional = QString(),
                                bool IgnoraFiltros = false);
    Q_INVOKABLE int Contar(const QString& WhereAdicional = QString(), bool IgnoraFiltro = false,
                           bool ignoraFiltro2 = false);
    Q_INVOKABLE bool Pesquisa(const QString& NomePesquisa = QString(), int cod_empresa = 0);
    Q_INVOKABLE bool PossuiPesquisaAvancada(const QString& pNomeTabela = QString());
    Q_INVOKABLE bool PesquisaAvancada(const QString& pNomeVisao = QString());
    Q_INVOKABLE void Optimiza(bool Sim);
    Q_INVOKABLE void ResetTabela();
    Q_INVOKABLE void DisableControlsTB();
    Q_INVOKABLE void EnableControlsTB();
    Q_INVOKABLE QString DescritivoResgistro(bool pComQuebraLinha, bool PComDescricaoDaTabela,
                                            bool pComCodEmpresa);
    Q_INVOKABLE QString ParametroCondicao(const QVariant& valor);
    Q_INVOKABLE void DoOnCalcFields_validate(int Xtag);

    QString opcoes() const;
    void setOpcoes(const QString& opcoes);
    void ignora(bool) {}

    QObject* fonteMestre() const;
    void setFonteMestre(QObject* fonte);
    QObject* conexao() const;
    void setConexao(QObject* conexao);
};

// The framework's data source as a component a screen owns under a name; scripts read
// and set its dataset and its state.
class TDSComponente : public QObject, public TDS {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ dataSetScript WRITE setDataSetScript)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)
    Q_PROPERTY(QString State READ estado)
public:
    explicit TDSComponente(QObject* owner = nullptr) : TDSComponente(QString(), owner) {}
    TDSComponente(const QString& nome, QObject* owner, platform::DataSet* dataSet = nullptr);
    ~TDSComponente() override;

    QObject* dataSetScript();
    void setDataSetScript(QObject* dataSet);
    QString estado() const;
    Q_INVOKABLE void Edit();
};

// The object scripts see for a data source: its component, or null for one that is no
// component.
QObject* ObjetoDaFonte(const platform::DataSource* fonte);
// The data source of an object scripts hand over; raises for an object that is none.
platform::DataSource* FonteDoObjeto(QObject* objeto);
// The object scripts see for a dataset: the table component itself, or a dataset object
// kept by `dono` for as long as it lives.
QObject* ObjetoDoDataSet(platform::DataSet* dataSet, QObject* dono);
// The dataset of an object scripts hand over; raises for an object that is none.
platform::DataSet* DataSetDoObjeto(QObject* objeto);
// The in-memory table of a value scripts hand over; raises for anything that is none.
platform::ClientDataSet& ClientDataSetDoValor(const QVariant& valor);
// The connection of an object scripts hand over: null for nil; raises for an object that is
// none.
TConnection* ConexaoDoObjeto(QObject* objeto);
// The table of an object scripts hand over (a table that is also an object, as a screen's
// table component is): null for nil; raises for an object that is none.
TTB* TabelaDoObjeto(QObject* objeto);

}  // namespace zol
