#include "framework/data/QEPConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

#include "framework/data/AliasFile.h"
#include "framework/data/Dialect.h"
#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "framework/library/Scrambling.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlReconnect.h"
#include "platform/dataset/SqlTransactions.h"
#include "platform/ini/IniFile.h"

namespace zol {
namespace {

std::atomic<int> proximaConexao{1};

// An empty stored password needs no key table to read.
SecretText senhaClara(const QString& armazenada)
{
    if (armazenada.isEmpty())
        return {};
    return fromAnsi(DescriptografaSenhaConnection(toAnsi(armazenada)));
}

// The alias a section of an alias file describes, its password in clear.
TAlias aliasDaSecao(const platform::IniFile& ini, const QString& secao)
{
    TAlias a;
    a.Alias = secao;
    a.TipoBanco = StrToTipoBanco(ini.ReadString(secao, QStringLiteral("TipoBanco"), QString()));
    a.HostName = ini.ReadString(secao, QStringLiteral("Hostname"), QString());
    a.Path = ini.ReadString(secao, QStringLiteral("Path"), QString());
    a.CharSet = ini.ReadString(secao, QStringLiteral("CharSet"), QString());
    a.DataBase = ini.ReadString(secao, QStringLiteral("DataBase"), QString());
    a.UserName = ini.ReadString(secao, QStringLiteral("User_Name"), QString());
    a.Password = senhaClara(ini.ReadString(secao, QStringLiteral("Password"), QString()));
    a.TipoAutenticacao = StrToTipoAutenticacao(
        a.TipoBanco,
        ini.ReadString(secao, QStringLiteral("TipoAutenticacao"), QStringLiteral("0")));
    return a;
}

}  // namespace

TQEPConnection::TQEPConnection(QObject* owner)
    : QObject(owner),
      FRegistro(std::make_unique<TRegistro>()),
      FConnectionName(QStringLiteral("zol_conexao_%1").arg(proximaConexao++))
{
    // A connection the server dropped is opened again by the next statement outside a
    // transaction, which then runs the restored step.
    platform::sqlreconnect::enable(FConnectionName, [this] { passoRestaurado(); });
}

TQEPConnection::~TQEPConnection()
{
    platform::sqlreconnect::disable(FConnectionName);
    Close();
    if (QSqlDatabase::contains(FConnectionName))
        QSqlDatabase::removeDatabase(FConnectionName);
}

// ---------------------------------------------------------------- alias and driver

void TQEPConnection::set_Alias(const QString& alias)
{
    XTipoBancoString.clear();
    XAlias = alias;
    if (alias.trimmed().isEmpty())
        return;
    const TTipoBanco tipo = TipoBanco();
    FAlias = aliasAtual();
    FAlias.TipoBanco = tipo;
    FParams = montaParametrosDriver(FAlias);
    if (tipo == tbODBC)
        XTipoBancoString = QStringLiteral("tbSQLServer");

    Close();
    if (QSqlDatabase::contains(FConnectionName))
        QSqlDatabase::removeDatabase(FConnectionName);
    criaConexaoSql(FAlias, FConnectionName);
    FConfigurada = true;
}

TAlias TQEPConnection::aliasAtual()
{
    return aliasDaSecao(platform::IniFile(GetIniPath()), XAlias);
}

QString TQEPConnection::identidadeBanco()
{
    return QStringList{TipoBancoToStr(FAlias.TipoBanco), FAlias.HostName, FAlias.Path,
                       FAlias.DataBase}
        .join(QLatin1Char('|'));
}

// ---------------------------------------------------------------- connecting

bool TQEPConnection::Connected() const
{
    return QSqlDatabase::contains(FConnectionName) &&
           QSqlDatabase::database(FConnectionName, false).isOpen();
}

void TQEPConnection::Open()
{
    passoDeConexao();
}

void TQEPConnection::Close()
{
    if (!QSqlDatabase::contains(FConnectionName))
        return;
    platform::sqltransaction::rollback(FConnectionName);
    QSqlDatabase::database(FConnectionName, false).close();
    platform::sqltransaction::forget(FConnectionName);
}

void TQEPConnection::passoDeConexao()
{
    XTipoBancoString.clear();
    xListaTabelas.reset();
    try {
        if (!FConfigurada)
            throw Exception(QStringLiteral("A conexão não tem um alias configurado."));
        if (!QSqlDatabase::contains(FConnectionName))
            throw Exception(mensagemSemDriver(FAlias.TipoBanco));
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (!db.isValid())
            throw Exception(mensagemSemDriver(FAlias.TipoBanco));
        if (!db.isOpen()) {
            platform::sqltransaction::forget(FConnectionName);
            if (!db.open())
                throw Exception(platform::sqldriver::messageOf(db.lastError()));
        }
        if (Connected()) {
            const TTipoBanco tipo = TipoBanco();
            if (tipo == tbSQLServer) {
                ExecuteDirect(dialeto::formatoData(tipo));
                try {
                    if (InTransaction())
                        Commit();
                } catch (...) {
                    FechaMensagem();
                    throw;
                }
                FechaMensagem();
                if (!ExisteTabela(QStringLiteral("TLOG_SISTEMA")))
                    ExecuteDirect(dialeto::criaTabelaTrace());
            } else if (tipo == tbODBC) {
                XTipoBancoString = QStringLiteral("tbSQLServer");
            }
        }
        if (F_CarregarTabelasSistema)
            CarregarTabelasSistema();
    } catch (const std::exception& erro) {
        const QChar cr(u'\r');
        MsgInfo(QStringLiteral("Não foi possível abrir o sistema pois ocorreu um problema com a "
                               "conexão com banco de dados.") +
                    cr + cr + QStringLiteral("Possíveis falhas: ") + cr +
                    QStringLiteral(" - Servidor SQL não iniciado") + cr +
                    QStringLiteral(" - Problema com a rede") + cr +
                    QStringLiteral(" - Bloqueio de Firewall") + cr + cr + QStringLiteral("Erro: ") +
                    platform::errorMessage(erro),
                396, 860);
    }
}

void TQEPConnection::Restore()
{
    Close();
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    if (!db.isValid() || !db.open())
        throw Exception(db.isValid() ? platform::sqldriver::messageOf(db.lastError())
                                     : mensagemSemDriver(FAlias.TipoBanco));
    passoRestaurado();
}

void TQEPConnection::passoRestaurado()
{
    if (OnRestored)
        OnRestored(*this);
    const QString formato = dialeto::formatoData(TipoBanco());
    if (!formato.isEmpty())
        ExecuteDirect(formato);
    // Reached with no transaction open: one left now (AutoCommit off) is the step's own.
    if (InTransaction())
        Commit();
}

// ---------------------------------------------------------------- alias file

QString TQEPConnection::GetIniPath()
{
    if (XCaminhoDoIniZOL.isEmpty())
        XCaminhoDoIniZOL = LocalizaArquivoAlias();
    return XCaminhoDoIniZOL;
}

QString TQEPConnection::arquivoOuAlias(const QString& arquivo)
{
    return arquivo.trimmed().isEmpty() ? GetIniPath() : arquivo;
}

QVariant TQEPConnection::INILeString(const QString& sessao, const QString& identificacao,
                                     const QVariant& valorPadrao, const QString& arquivo)
{
    platform::IniFile ini(arquivoOuAlias(arquivo));
    if (!ini.ValueExists(sessao, identificacao))
        return valorPadrao;
    return ini.ReadString(sessao, identificacao, QString());
}

void TQEPConnection::INIGravaString(const QString& sessao, const QString& identificacao,
                                    const QString& valor, const QString& arquivo)
{
    const QString caminho = arquivoOuAlias(arquivo);
    tornaArquivoPrivado(caminho);
    platform::IniFile(caminho).WriteString(sessao, identificacao, valor);
}

TTipoBanco TQEPConnection::TipoBanco(const QString& arquivo)
{
    if (XTipoBancoString.isEmpty()) {
        if (!arquivo.trimmed().isEmpty())
            XTipoBancoString = platform::IniFile(arquivo).ReadString(
                QStringLiteral("QEP"), QStringLiteral("TipoBanco"), QString());
        else
            XTipoBancoString = platform::IniFile(GetIniPath())
                                   .ReadString(XAlias, QStringLiteral("TipoBanco"), QString());
    }
    return StrToTipoBanco(XTipoBancoString);
}

QString TQEPConnection::TipoBancoToStr(TTipoBanco tipoBanco)
{
    return zol::TipoBancoToStr(tipoBanco);
}

QStringList TQEPConnection::ListaAlias(const QString& arquivo, bool IgonraAliasMENU)
{
    QStringList secoes = platform::IniFile(arquivoOuAlias(arquivo)).ReadSections();
    if (IgonraAliasMENU) {
        for (qsizetype i = 0; i < secoes.size(); ++i)
            if (secoes.at(i).compare(QLatin1String("MENU"), Qt::CaseInsensitive) == 0) {
                secoes.removeAt(i);
                break;
            }
    }
    return secoes;
}

void TQEPConnection::RemoveAlias(const QString& alias, const QString& arquivo)
{
    const QString caminho = arquivoOuAlias(arquivo);
    tornaArquivoPrivado(caminho);
    platform::IniFile(caminho).EraseSection(alias);
}

void TQEPConnection::AdicionaAlias(TAlias alias, bool ConfiguraMenu, const QString& CaminhoCompleto)
{
    if (alias.Alias.trimmed().isEmpty()) {
        MsgErro(QStringLiteral("Insira corretamento o nome do Alias!"), QStringLiteral("Erro!"),
                385, 860);
        return;
    }
    const QString embaralhada = fromAnsi(
        CriptografaSenhaConnection(toAnsi(alias.UserName), toAnsi(alias.Password.reveal())));
    const QString caminho = arquivoOuAlias(CaminhoCompleto);
    tornaArquivoPrivado(caminho);
    platform::IniFile ini(caminho);
    const QString& s = alias.Alias;
    ini.WriteString(s, QStringLiteral("Alias"), alias.Alias);
    ini.WriteString(s, QStringLiteral("TipoBanco"), TipoBancoToStr(alias.TipoBanco));
    ini.WriteString(s, QStringLiteral("Hostname"), alias.HostName);
    ini.WriteString(s, QStringLiteral("Path"), alias.Path);
    ini.WriteString(s, QStringLiteral("CharSet"), alias.CharSet);
    ini.WriteString(s, QStringLiteral("DataBase"), alias.DataBase);
    ini.WriteString(s, QStringLiteral("User_Name"), alias.UserName);
    ini.WriteString(s, QStringLiteral("Password"), embaralhada);
    ini.WriteString(s, QStringLiteral("TipoAutenticacao"),
                    TipoAutenticacaoToStr(alias.TipoBanco, alias.TipoAutenticacao));
    if (alias.Alias == QLatin1String("MENU"))
        INIGravaString(QStringLiteral("MENU"), QStringLiteral("Versao"), QStringLiteral("0"));
    if (ConfiguraMenu) {
        TAlias menu = alias;
        menu.Alias = QStringLiteral("MENU");
        AdicionaAlias(menu, false, CaminhoCompleto);
    }
}

TAlias TQEPConnection::CarregaAlias(const QString& NomeAlias, const QString& CaminhoCompleto)
{
    const bool porCaminho = !CaminhoCompleto.trimmed().isEmpty();
    const QString secao = porCaminho ? QStringLiteral("QEP") : NomeAlias;
    return aliasDaSecao(platform::IniFile(arquivoOuAlias(CaminhoCompleto)), secao);
}

bool TQEPConnection::RetornaDadosConexao(QString& HostName, QString& Path, QString& DataBase)
{
    platform::IniFile ini(GetIniPath());
    HostName = ini.ReadString(XAlias, QStringLiteral("Hostname"), QString());
    Path = ini.ReadString(XAlias, QStringLiteral("Path"), QString());
    DataBase = ini.ReadString(XAlias, QStringLiteral("DataBase"), QString());
    return ini.SectionExists(XAlias);
}

bool TQEPConnection::RetornaDadosConexao(QString& CaminhoCompleto)
{
    QString host, path, database;
    const bool existe = RetornaDadosConexao(host, path, database);
    CaminhoCompleto = host + (host.isEmpty() ? QString() : QStringLiteral(":")) + path + database;
    const qsizetype n = CaminhoCompleto.size();
    if (TipoBanco() != tbOracle && n >= 3 && CaminhoCompleto.at(n - 3) == QLatin1Char(':'))
        CaminhoCompleto.chop(2);
    return existe;
}

int TQEPConnection::TipoAutenticacaoToInt(TTipoBanco tipoBanco,
                                          TTipoAutenticacaoSQLServer tipoAutenticacao)
{
    return zol::TipoAutenticacaoToInt(tipoBanco, tipoAutenticacao);
}

QString TQEPConnection::TipoAutenticacaoToStr(TTipoBanco tipoBanco,
                                              TTipoAutenticacaoSQLServer tipoAutenticacao)
{
    return zol::TipoAutenticacaoToStr(tipoBanco, tipoAutenticacao);
}

TTipoAutenticacaoSQLServer TQEPConnection::IntToTipoAutenticacao(TTipoBanco tipoBanco, int valor)
{
    return zol::IntToTipoAutenticacao(tipoBanco, valor);
}

TTipoAutenticacaoSQLServer TQEPConnection::StrToTipoAutenticacao(TTipoBanco tipoBanco,
                                                                 const QString& texto)
{
    return zol::StrToTipoAutenticacao(tipoBanco, texto);
}

QString TQEPConnection::MontaSenha(const QString& xUsuario, const QString& xSenha)
{
    return zol::MontaSenha(xUsuario, xSenha);
}

QString TQEPConnection::DesmontaSenha(const QString& xTexto)
{
    return zol::DesmontaSenha(xTexto);
}

}  // namespace zol
