#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "framework/data/Connection.h"
#include "framework/data/table/LookupGroups.h"
#include "framework/data/table/TableCodes.h"
#include "framework/data/table/TableSqlBuilder.h"
#include "framework/data/table/TableTypes.h"
#include "framework/data/table/ZOLFields.h"
#include "framework/data/table/ZOLQueryInternal.h"
#include "framework/library/DictionaryTypes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"

namespace zol {

class TZOLQuery;

// The framework's table: an in-memory client dataset that reads one database table
// through its own query and provider, and writes every change back right after the post
// or delete that made it. Its fields, keys, defaults, lookups, required fields, decimal
// precisions and child tables come from the data dictionary when it is first opened, and
// its SQL is generated for the connection's database kind.
//
// The table drives the dataset; the jobs with a state of their own are done by the
// collaborators it holds: its SQL builder (TConstrutorSql, with the values of its
// conditions), its lookup fields (TGruposLookup) and its codes (TCodigosTabela); the key
// texts and conditions of its positioning are TableKeys.h.
//
// Settings whose write only stores the value are public members; those whose write does
// something are methods (TableName, Filter, IndexFieldNames, MasterSource, Connection ...).
// Filter, Filtered and IndexFieldNames are the table's SQL condition and order: they hide
// the platform's in-memory filter and order of the same names (reach those through
// platform::DataSet when a screen needs them).
class TTB : public platform::ClientDataSet {
public:
    explicit TTB(const QString& name = QString());
    ~TTB() override;

    // After a screen has set the table up: its fields come from the dictionary at the next
    // first open even when the screen had switched that off.
    void Loaded();

    // ================================================================ settings

    // ---- Table and SQL
    const QString& TableName() const { return FTableName; }
    void setTableName(const QString& nome);  // kept upper-cased
    QString TabelaSemDB() const;             // TableName less a ".DB" ending
    TConnection* Connection() const { return FConnection; }
    void setConnection(TConnection* connection);
    // The select list; blank reads as "*". A new list makes the fields again (an open
    // table is reopened).
    const QString& _CamposSlq() const { return FCamposSlq; }
    void set_CamposSlq(const QString& campos);
    QString _CamposSQLIgnorados;  // comma-separated fields left out of "*"
    // The SQL condition, used when Filtered; a change reopens an open table.
    const QString& Filter() const { return FFilter; }
    void setFilter(const QString& condicao);
    bool Filtered() const { return FFiltered; }
    void setFiltered(bool on);
    QString _Filtro2;  // a second condition, used when Filtered
    // A third condition, used when Filtered: a screen's own restriction (active rows, say)
    // that the table's positioning routines replace for their one read and then clear.
    const QString& Filtro3() const { return FFiltro3; }
    void setFiltro3(const QString& condicao) { FFiltro3 = condicao; }
    // Client order and ORDER BY; the detail fields of a master-detail pair.
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void setIndexFieldNames(const QString& campos);
    bool _IgnoraQueryOnBeforeOpen = false;     // the command text set on DataSet() runs as it is
    bool _IgnoraDoBeforeOpen = false;          // no fields from the dictionary
    bool _TabelaVaziaPrimeiraExecucao = true;  // the first open reads no rows
    bool _NaoAbrirAutomaticamente = false;     // stored
    platform::ProviderOptions Options() const { return XProvider->options(); }
    void setOptions(platform::ProviderOptions options) { XProvider->setOptions(options); }
    QString ProviderName() const { return QStringLiteral("InternalProvider"); }
    void setProviderName(const QString&) {}
    bool SyncSqlByRange() const { return false; }
    bool _RecriaCampos() const { return false; }
    QString DataBaseName = QStringLiteral("sistema");  // stored
    bool StoreDefs = false;                            // stored
    bool StoreActive = false;                          // stored
    QString Version;                                   // stored
    QString XPathAlias;  // the folder of the file-based tables (AchaPathAlias)

    // ---- Master and details
    platform::DataSource* MasterSource() const;
    void setMasterSource(platform::DataSource* source);
    QString MasterFields;                    // ";"-separated master fields
    bool _DesabilitaRelacionamento = false;  // details are neither refreshed, saved nor applied
    bool _AgruparEmpresa = false;
    std::array<int, 15> _EmpresaAgrupar{};  // _EmpresaAgrupar1 .. _EmpresaAgrupar15
    bool _CarregarTabelasFilhos = false;    // the dictionary's child tables as nested rows
    platform::DataSet* DataSetFieldZOL() const { return FDataSetFieldZOL; }
    void setDataSetFieldZOL(platform::DataSet* pai);
    const QString& DataSetFieldZOLCampoDataSet() const { return FDataSetFieldZOLCampoDataSet; }
    void setDataSetFieldZOLCampoDataSet(const QString& campo);
    std::array<TTB*, 6> _XTabelaRelacionada{};  // emptied before a record of this table goes

    // ---- Fields from the dictionary
    const QStringList& Campos() const { return XCAMPOS; }
    // A search table lists the fields its search brings back before it runs.
    void AdicionaCampos(const QStringList& campos) { XCAMPOS << campos; }
    const QStringList& _CamposVisiveis() const { return FCamposVisiveis; }
    const QStringList& _CamposLog() const { return FCamposLog; }
    const std::vector<TLookupList>& XVarLookup() const { return FLookups.descricoes(); }
    QString AutoIncremento;               // the field numbered from TGENERAT
    QString _AutoInc;                     // a second numbered field
    QString _CamposExcessaoIgnoraLookup;  // stored
    bool _IgnoraCalcFields() const { return FIgnoraCalcFields; }
    void set_IgnoraCalcFields(bool on) { FIgnoraCalcFields = on; }
    const QString& _CampoAnexo() const { return FCampoAnexo; }
    void set_CampoAnexo(const QString& campo) { FCampoAnexo = campo.trimmed().toUpper(); }

    // ---- Posting and codes
    bool _AplicaUpdates = true;                 // apply after every post and delete
    bool _VerificaSeCamposObrigatorios = true;  // required fields before a post
    bool _JustificaExclusao = false;            // a deletion asks why
    bool _IgnoraAtualizacaoLookupFisico = false;
    bool _IgnoraEmpresaIncremento = false;         // codes counted in company 1
    bool _AutoIncrementoRelacionado = false;       // code = the detail set's maximum + 1
    bool _IngoraRelacionamentoIncremento = false;  // one counter, not one per master record
    bool _Thread = false;                          // codes on the table's own connection
    TDepoisIncremento DepoisIncremento;

    // ---- Search
    QObject* _Pesquisa() const;
    void set_Pesquisa(QObject* componente);  // only a search with a choice of screen is kept
    bool _TrazerPesquisaFiltrada = false;
    TTB* _TTBPesquisa = nullptr;
    TConnection* _ConnectionLocal = nullptr;
    QString _CamposAdicionaisParaPesquisa;
    QString UserCaption1, UserCaption2;
    TUserButtom1 UserButtom1;
    TUserButtom2 UserButtom2;
    bool ForcarUserButton1 = false, ForcarUserButton2 = false;

    // ---- Events and the rest
    TFieldChangeEvent OnFieldChange;
    bool _EnableFieldChange = true;
    // A screen's action, triggered after every scroll: any object with a trigger() slot (a
    // QAction); another object leaves it null. It reads null again once the action is gone.
    QObject* _AfterScrollAction() const { return FAfterScrollAction; }
    void set_AfterScrollAction(QObject* acao);
    bool _Log = false;                            // stored
    bool _FazerLogZOL = false;                    // stored
    QString _MODULO, _Observacao1, _Observacao2;  // stored
    int _usuario = 0;                             // stored

    // The query the table reads.
    TZOLQueryInternal& DataSet() { return *xSqlDataSet; }

    // ================================================================ operations

    void DisableControlsTB();
    void EnableControlsTB();
    bool IsEnabledControlsTB() const { return !F_DisableControlsComponentesTela; }
    void DisableFieldChange() { _EnableFieldChange = false; }
    void EnableFieldChange() { _EnableFieldChange = true; }
    bool Anterior();
    bool Posterior();
    bool Editar();
    bool Editar(bool Sim);
    void Novo();
    void Novo(const QString& indice);
    bool Grava();
    bool Cancela();
    bool Procura(const QString& campo);
    void Prepare();  // builds the SQL without opening
    void RefreshLinks() {}
    bool rlock() { return true; }
    void setxcampos() {}
    QString IndicePrimario() const;  // ";"-separated; empty outside the dictionary
    QString NomeCampoCodEmpresa() const;

    // ---- Fields and lookups
    QString DescritivoResgistro(bool pComQuebraLinha, bool PComDescricaoDaTabela,
                                bool pComCodEmpresa);
    // Fills one lookup group, or all for 0, while a record is edited or inserted; nothing
    // otherwise (the lookups are stored columns).
    void DoOnCalcFields_validate(int Xtag);
    void Refresh();

    // ---- Posting and deleting
    bool Apaga(const QString& pMsg, TTipoMensagem pTipoMensagem, bool pIgnoraMensagem);
    bool Apaga() { return Apaga(QString(), tmsgConfirmacao, false); }
    // What the user typed as the reason of the last deletion, for its log.
    const QString& JustificativaExclusao() const { return XJutifica; }
    int applyUpdates(int MaxErrors) override;
    int ApplyUpdates(int MaxErrors) { return applyUpdates(MaxErrors); }
    void Update(const QString& Campos, const QString& WhereAdicional = QString());
    void DeleteTB(const QString& WhereAdicional = QString());

    // ---- Codes
    int IncrementoGenerico(bool pAutoInc);
    int Incremento() { return IncrementoGenerico(false); }
    int AutoInc() { return IncrementoGenerico(true); }
    void ArrumaIncrementos();
    void Ultimo(bool Usar_Filtro2 = false);

    // ---- Details
    void RegistraDataSet(platform::ClientDataSet* xdataset);
    void deRegistraDataSet(platform::ClientDataSet* xdataset);

    // ---- Record by record
    void TB_Proximo(bool Usar_Filtro2 = false, const QString& IndiceAdicional = QString());
    void TB_Anterior(bool Usar_Filtro2 = false, const QString& IndiceAdicional = QString());

    // ---- Positioning and keys
    bool PosicionaTB(const QString& Filtro, bool Usar_Filtro2 = false);
    void Posiciona(const QString& XcamposPesquisa);
    // Posiciona on key values carried as a list, in primary-index order (a null one selects
    // an empty key): a value that holds ";" or "null" is only a value.
    void PosicionaValores(const QVariantList& valores);
    void TabelaVazia();
    void RefreshTB();
    QString RetornaValoresIndicePrimario(const QString& Indice = QString());
    // The current record's primary-index values as the fields hold them.
    QVariantList ValoresIndicePrimario() const;
    int SeparaIndices(const QString& Index);
    int SeparaValores(const QString& index);
    int SeparaValorString(const QString& Index, QStringList& arr);
    bool GotoKey();
    bool LocateTB(const QString& pString, const QVariant& pVariant);
    // A placeholder (":name") for a value that a condition of Filter, _Filtro2 or Filtro3
    // compares with: the value is bound when the table opens, never written into the SQL.
    QString ParametroCondicao(const QVariant& valor)
    {
        return QLatin1Char(':') + FSql.parametros().novo(valor);
    }
    // The values of this table's placeholders that `condicao` names: what binds them where
    // the condition is run outside the table (a search window's own statement, say).
    TValoresCondicao ValoresDaCondicao(const QString& condicao) const;
    platform::Bookmark GetBookmark();
    void GotoBookMark(const platform::Bookmark& xreg = {});
    void MarcaRegistro();
    void VaiParaRegistroMarcado();
    QStringList XIndices;
    QStringList XValores;
    int TotalIndices = 0;
    int TotalValores = 0;

    // ---- Aggregates, search and utilities
    QVariant Soma(const QString& Campos, const QString& WhereAdicional = QString(),
                  bool IgnoraFiltros = false);
    QVariant Maximo(const QString& Campos, const QString& WhereAdicional = QString(),
                    bool IgnoraFiltros = false);
    QVariant Minimo(const QString& Campos, const QString& WhereAdicional = QString(),
                    bool IgnoraFiltros = false);
    int Contar(const QString& WhereAdicional = QString(), bool IgnoraFiltro = false,
               bool ignoraFiltro2 = false);
    bool Pesquisa(const QString& NomePesquisa = QString(), int cod_empresa = 0);
    // A search through the dialog of one field over the table ordered by `indice`; true when
    // a record was chosen, which the table then stands on (found by chave1 and chave2).
    bool Pesquisa3(const QString& campo, const QString& chave1, const QString& chave2,
                   const QString& indice);
    bool PossuiPesquisaAvancada(const QString& pNomeTabela = QString());
    bool PesquisaAvancada(const QString& pNomeVisao = QString());
    void DoUserButtom1(QObject* Sender);
    void DoUserButtom2(QObject* Sender);
    void UserButton1Click(QObject*, platform::DataSet*) {}
    void Optimiza(bool Sim);
    bool RetornarStatusOptimiza() const { return xStatusOptimiza; }
    void ResetTabela();
    static bool VerificaJanelaAberta(const QString& Classe, const QString& Janela);
    double SomaCampo(const QString& Campo);  // over the records in memory; 0 when closed
    bool VerificaTabelaExiste();             // the table is in the database
    QString PegaSysDir();

    // ---- State other units read
    int xPosTabela = -1;             // the table's index in the dictionary
    bool XverificaPesquisa = false;  // a search ran; the next Maximo ignores Filtered
    bool FRecarregaVisao = false;    // the advanced search changed the saved views
    bool XIgonarFiltro = false;      // an aggregate's table: no client index
    bool FEmTabelaVazia = false;     // opened on a condition that selects no rows
    TTipoSql FTipoInsert = TSSql;

protected:
    void doBeforeOpen() override;
    void doAfterOpen() override;
    void doBeforeClose() override;
    void doAfterClose() override;
    void doBeforeEdit() override;
    void doBeforePost() override;
    void doAfterPost() override;
    void doAfterCancel() override;
    void doBeforeDelete() override;
    void doAfterDelete() override;
    void doAfterScroll() override;
    void doOnNewRecord() override;
    void doOnCalcFields() override;
    void dataEvent(platform::DataEvent event, platform::Field* field) override;
    void closeCursor() override;
    void doOnReconcileError(const platform::ReconcileError& error, platform::UpdateKind kind,
                            platform::ReconcileAction& action) override;

private:
    // The link to the master's data source: it keeps the pointer sound when the data source
    // goes; the master itself refreshes the details registered with it.
    class LigacaoMestre : public platform::DataLink {};

    // Opening and SQL
    void montaSql();
    void regraPrimeiraAbertura();
    void tracoDiagnostico();
    // A placeholder's name for a value compared with `campo` (converted to its type when
    // given as text) or, without a field, for the value as it is.
    QString nomeParametro(const QVariant& valor, const QString& campo = QString());
    const TSTabela* dicionario() const;
    // A field name of this table's dictionary entry, checked before a statement takes it.
    QString nomeDoDicionario(const QString& campo) const;
    TTB* mestreTTB() const;
    platform::DataSet* mestre() const;

    // Fields and lookups
    void criaCampos();
    void criaCampo(platform::DataSet& destino, const QString& nome, bool registraLookup,
                   bool campoDataSet, const QString& tabelaDicionario = QString());
    void registraLookup(platform::Field& campo, const TSatrib& atributo);
    void validaChave(platform::Field& campo);
    void preencheLookups(int de, int ate);
    void maiusculoAoMudar(platform::Field& campo);

    // Posting
    void verificaObrigatorios();
    void arredondaDecimais();
    void geraCodigosNaInclusao();
    void devolveCodigo();
    void esvaziaRelacionadas();

    // Codes
    QString chaveContador(bool pAutoInc) const;
    int empresaContador(bool pAutoInc) const;
    TConnection& conexaoContador() const;  // raises without a connection
    int maximoParaReparo(const QString& campo, TZOLQuery& consulta);
    void reparaViolacaoDeChave();

    // Details
    void aoMudarDadosProprios(platform::Field* field);
    void atualizaDetalhes();
    void suspendeAplicacaoDosDetalhes();
    void restauraAplicacaoDosDetalhes();
    void gravaDetalhes();
    void cancelaDetalhes();
    void aplicaDetalhes();
    bool temAlteracoesPendentes() const;
    void criaCamposFilhos();
    void criaConsultasFilhas();
    std::unique_ptr<TZOLQuery> consultaFilha(const TSTabela& filho);
    void registraComMestre();

    // Positioning
    void navega(bool proximo, bool Usar_Filtro2, const QString& IndiceAdicional);
    bool posicionaComCondicao(const QString& condicao, bool Usar_Filtro2);
    // Posiciona on key values carried as a list; `texto` is their ";"-joined form, whose
    // empty forms ("", ";", "null") first empty the table as Posiciona does.
    void posicionaNaChave(const QString& texto, const QVariantList& valores);
    void recusaSeAninhado(const QString& operacao) const;
    QVariant valorDeCampo(const QString& campo, const QString& texto) const;

    // Aggregates
    std::unique_ptr<TTB> tabelaDeAgregado(const QString& camposSlq,
                                          const QString& whereAdicional) const;

    // Internal objects
    std::unique_ptr<TZOLQueryInternal> xSqlDataSet;
    std::unique_ptr<platform::DataSetProvider> XProvider;
    std::unique_ptr<TZOLQueryInternal> xSqlQueryTmp;
    std::unique_ptr<platform::DataSource> InternalDataSource;
    std::unique_ptr<LigacaoMestre> FMestre;
    TConstrutorSql FSql;
    TGruposLookup FLookups;
    TCodigosTabela FCodigos;
    QStringList XCAMPOS, FCamposVisiveis, FCamposLog;
    std::vector<std::unique_ptr<TZOLQuery>> xTabelasFilhos;
    std::vector<std::unique_ptr<platform::DataSource>> xDataSourceRelacionamentos;

    // Settings behind methods
    QString FTableName;
    QPointer<TConnection> FConnection;
    QString FCamposSlq;
    QString FFilter;
    bool FFiltered = false;
    QString FIndexFieldNames;
    QString FCampoAnexo;
    bool FIgnoraCalcFields = false;
    QPointer<QObject> FAfterScrollAction;
    QObject* FPesquisa = nullptr;
    platform::DataSet* FDataSetFieldZOL = nullptr;
    QString FDataSetFieldZOLCampoDataSet;

    // State
    bool XCamposCriados = false;
    bool XCriadoCamposDataSet = false;
    QString FFiltro3;
    int XPosicaoDataChange = -1;
    std::vector<TTabelaRelaciona> XDataSetRelacionadas;
    bool XDataSetRegistrado = false;
    TTB* xRegistradoEm = nullptr;  // the master or nested parent whose list holds this table
    bool XEditandoFilhos = false;
    bool FIsPreenchendoLookup = false;
    bool EmTransacao = false;
    bool xExecutandoReconcile = false;
    bool XAtualizaLookupFisico = false;
    QVariantList XRegTbookmar;  // the bookmarked record's key values
    QString XIndiceMarcaRegistro;
    QString XJutifica;
    bool F_DisableControlsComponentesTela = false;
    QString xUltimoTableName;
    bool xStatusOptimiza = false;
    bool xAtualizandoDetalhes = false;
};

}  // namespace zol
