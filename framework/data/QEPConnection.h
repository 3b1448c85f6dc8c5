#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/data/Alias.h"
#include "framework/data/DriverConfig.h"
#include "framework/data/Registro.h"
#include "framework/library/DictionaryTypes.h"

namespace platform {
class Query;
}

namespace zol {

// (table, field) of each dictionary field whose lookup is copied physically: the looked-up
// table and the field of it that is returned.
using TCamposLookupGeral = std::vector<std::pair<QString, QString>>;

// The framework's database connection, configured from an alias of the alias file
// "ZOL.ini" instead of connection parameters of its own. It owns one Qt SQL connection
// (connectionName()) that its queries run on. Opening it prepares the database for use
// and loads the data dictionary into the library's XTabelasSistema. Main thread only.
class TQEPConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(QString _Alias READ _Alias WRITE set_Alias)
    Q_PROPERTY(bool _AliasPeloEXE READ _AliasPeloEXE WRITE set_AliasPeloEXE)
    Q_PROPERTY(bool _ExibeMsgErroExecuteDirect READ _ExibeMsgErroExecuteDirect WRITE
                   set_ExibeMsgErroExecuteDirect)
    Q_PROPERTY(
        bool _CarregarTabelasSistema READ _CarregarTabelasSistema WRITE set_CarregarTabelasSistema)
    Q_PROPERTY(bool Connected READ Connected WRITE setConnected)
    Q_PROPERTY(bool AutoCommit READ AutoCommit WRITE setAutoCommit)
    Q_PROPERTY(QString DriverName READ DriverName)
    Q_PROPERTY(QString TipoBancoString READ TipoBancoString)

public:
    explicit TQEPConnection(QObject* owner = nullptr);
    ~TQEPConnection() override;

    // The component name that traces show.
    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }

    // ---- Published settings
    bool _AliasPeloEXE() const { return XAliasPeloEXE; }
    void set_AliasPeloEXE(bool) { XAliasPeloEXE = true; }
    const QString& _Alias() const { return XAlias; }
    void set_Alias(const QString& alias);  // configures the driver from the alias's section
    bool _LogAtivo() const { return FLogAtivo; }
    void set_LogAtivo(bool) {}
    bool _ExibeMsgErroExecuteDirect() const { return FExibeMsgErroExecuteDirect; }
    void set_ExibeMsgErroExecuteDirect(bool on) { FExibeMsgErroExecuteDirect = on; }
    QString _CaminhoDoIni() { return GetIniPath(); }
    bool _CarregarTabelasSistema() const { return F_CarregarTabelasSistema; }
    void set_CarregarTabelasSistema(bool on) { F_CarregarTabelasSistema = on; }

    // ---- The connection
    // Runs the connect step: a failure (of the driver, of the preparation or of the
    // dictionary load) is shown in the library's information box and not raised; callers
    // test Connected().
    Q_INVOKABLE void Open();
    Q_INVOKABLE void Close();
    bool Connected() const;
    void setConnected(bool on) { on ? Open() : Close(); }
    const QString& connectionName() const { return FConnectionName; }
    const TDriverParams& Params() const { return FParams; }
    QString DriverName() const { return FParams.DriverName; }
    // Statements run through ExecuteDirect commit at once when this is on (the default).
    bool AutoCommit() const { return FAutoCommit; }
    void setAutoCommit(bool on) { FAutoCommit = on; }
    // After the connection was lost: opens it again and runs the restored step
    // (OnRestored, then the kind's date format statement). A statement outside a transaction
    // that finds the connection lost does the same on its own, then runs again.
    Q_INVOKABLE void Restore();
    std::function<void(TQEPConnection&)> OnRestored;

    // ---- Alias file (an empty file argument means the alias file the search finds)
    QVariant INILeString(const QString& sessao, const QString& identificacao,
                         const QVariant& valorPadrao, const QString& arquivo = QString());
    void INIGravaString(const QString& sessao, const QString& identificacao, const QString& valor,
                        const QString& arquivo = QString());
    QString GetIniPath();
    TTipoBanco TipoBanco(const QString& arquivo = QString());
    static QString TipoBancoToStr(TTipoBanco tipoBanco);
    QString TipoBancoString() { return TipoBancoToStr(TipoBanco()); }
    QStringList ListaAlias(bool IgonraAliasMENU) { return ListaAlias(QString(), IgonraAliasMENU); }
    QStringList ListaAlias(const QString& arquivo, bool IgonraAliasMENU);
    void RemoveAlias(const QString& alias, const QString& arquivo = QString());
    void AdicionaAlias(TAlias alias, bool ConfiguraMenu,
                       const QString& CaminhoCompleto = QString());
    TAlias CarregaAlias(const QString& NomeAlias, const QString& CaminhoCompleto);
    bool RetornaDadosConexao(QString& HostName, QString& Path, QString& DataBase);
    bool RetornaDadosConexao(QString& CaminhoCompleto);
    static int TipoAutenticacaoToInt(TTipoBanco tipoBanco,
                                     TTipoAutenticacaoSQLServer tipoAutenticacao);
    static QString TipoAutenticacaoToStr(TTipoBanco tipoBanco,
                                         TTipoAutenticacaoSQLServer tipoAutenticacao);
    static TTipoAutenticacaoSQLServer IntToTipoAutenticacao(TTipoBanco tipoBanco, int valor);
    static TTipoAutenticacaoSQLServer StrToTipoAutenticacao(TTipoBanco tipoBanco,
                                                            const QString& texto);
    static QString MontaSenha(const QString& xUsuario, const QString& xSenha);
    static QString DesmontaSenha(const QString& xTexto);

    // ---- Data dictionary
    // Loads the dictionary when the library's array is empty: from the cache file of the
    // database's dictionary version when there is a sound one, else from the system tables
    // (and the cache is written). A failed load leaves the previous dictionary as it was.
    void CarregarTabelasSistema();
    // Loads again (from the cache when the version did not change).
    Q_INVOKABLE void AtualizaSAtrib();
    static int PosTabela(const QString& PNome);
    static int PosCampo(const QString& pNomeTabela, const QString& pNomeCampo, int& IndexTabela);
    static int PosCampo(const QString& pNomeTabela, const QString& pNomeCampo);
    TCamposLookupGeral CamposLookupGeral;
    // What tells this database's cache from another's: kind and location, never the login.
    QString identidadeBanco();

    // ---- Working with the database
    // Runs one statement inside the connection's transaction (started when none is open,
    // committed afterwards when AutoCommit is on). A failure rolls the transaction back and
    // is raised only when _ExibeMsgErroExecuteDirect is set.
    Q_INVOKABLE void ExecuteDirect(const QString& SQL);
    void ExecuteDirect(platform::Query& pQuery);
    Q_INVOKABLE void StartTransaction();  // only when none is open
    void StartTransactionZOL();           // not on Firebird
    Q_INVOKABLE void Commit();
    Q_INVOKABLE void Rollback();
    Q_INVOKABLE bool InTransaction() const;
    void CriaFuncaoBuscaFonetica();
    Q_INVOKABLE bool ExisteTabela(const QString& pNomeTabela);
    Q_INVOKABLE bool ExisteCampo(const QString& pNomeTabela, const QString& pNomeCampo);
    void GetTableNames(QStringList& List, bool pForceRefresh);
    void GetFieldNames(const QString& pCatalog, const QString& pSchema, const QString& pTabela,
                       const QString& pPattern, QStringList& pListCampos);
    static bool ModeloDeRecuperacaoSimples(TQEPConnection& pConnection, const QString& pNomeBanco);
    static bool is_read_committed_snapshot_on(TQEPConnection& pConnection,
                                              const QString& pNomeBanco);
    void Execute();
    void CloseDataSets() {}

    // The first column of the first row of a statement (an invalid QVariant without rows).
    QVariant valorUnico(const QString& sql,
                        const QList<std::pair<QString, QVariant>>& parametros = {});

    TRegistro* xRegistro() const { return FRegistro.get(); }

private:
    TAlias aliasAtual();  // the current alias's section, password in clear
    void passoDeConexao();
    void passoRestaurado();  // OnRestored, then the kind's date format statement
    void carregaDicionario();
    void executaDireto(platform::Query& query, const QString& texto);
    QString arquivoOuAlias(const QString& arquivo);

    bool XAliasPeloEXE = true;
    QString XAlias;
    bool FLogAtivo = false;
    bool FExibeMsgErroExecuteDirect = false;
    bool F_CarregarTabelasSistema = true;
    QString XCaminhoDoIniZOL;
    QString XTipoBancoString;
    std::unique_ptr<TRegistro> FRegistro;
    std::unique_ptr<QStringList> xListaTabelas;

    QString FConnectionName;
    TDriverParams FParams;
    TAlias FAlias;
    bool FConfigurada = false;
    bool FAutoCommit = true;
};

}  // namespace zol
