#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/SecretText.h"
#include "platform/core/DateTime.h"
#include "platform/ftp/FtpClient.h"

class QTemporaryDir;

namespace zol {

class TTB;

// Keeps file attachments of records on an FTP server: each one zipped, in a folder named
// after the record's table, under a name that starts with the record's key values
// ("1;25" gives "1_25-"). The server settings come from the company's TCFG_ANEXOS row.
// Network steps are tried up to five times; transfers show their speed and remaining time
// in the library's wait window. Runs on the caller's thread; every call blocks until done.
class TZOL_Ftp : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Host MEMBER Host)
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(QString Username MEMBER Username)
    // Written, never read back in clear.
    Q_PROPERTY(QString Password READ senhaOculta WRITE setSenha)
    Q_PROPERTY(bool Passive MEMBER Passive)
    Q_PROPERTY(QString ProxyHost MEMBER ProxyHost)
    Q_PROPERTY(QString ProxyUserName MEMBER ProxyUserName)
    Q_PROPERTY(int ProxyPort MEMBER ProxyPort)
    Q_PROPERTY(QString AutoridadesCertificado MEMBER AutoridadesCertificado)
    Q_PROPERTY(bool AbortTransfer MEMBER AbortTransfer)
    Q_PROPERTY(bool TransferrignData MEMBER TransferrignData)
    Q_PROPERTY(QString xMsgErro MEMBER xMsgErro)
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(QString DiretorioAtual READ DiretorioAtual)

public:
    static constexpr int kTentativas = 5;

    explicit TZOL_Ftp(QObject* owner = nullptr);
    ~TZOL_Ftp() override;

    // ---- Published
    TTB* _TabelaEmpresa =
        nullptr;  // its current row gives the company; null: company 1 on XConexao

    // ---- Server settings (filled by CarregaConfiguracoes)
    QString Host;
    int Port = 21;
    QString Username;
    SecretText Password;
    bool Passive = true;
    QString ProxyHost;
    QString ProxyUserName;
    SecretText ProxyPassword;
    int ProxyPort = 0;
    // TLS: AUTH TLS whenever the server offers it, certificates verified; an installation
    // may require it or use implicit FTPS, and trust a further authority (a PEM file).
    platform::FtpSecurity Seguranca = platform::FtpSecurity::TlsWhenOffered;
    QString AutoridadesCertificado;
    QString senhaOculta() const { return Password.isEmpty() ? QString() : QStringLiteral("****"); }
    void setSenha(const QString& senha) { Password = senha; }

    // ---- Transfer state
    bool AbortTransfer = false;     // set to abort the running transfer
    bool TransferrignData = false;  // a transfer is running
    quint64 BytesToTransfer = 0;
    platform::TDateTime STime = 0;  // start of the running transfer
    bool XCompactando = false;
    int xTentativas = 0;
    int XTotalTranferencia = 0;
    QString xMsgErro;                         // message of the last failed attempt
    static double VelocidadeTransferencia();  // KB/s of the running transfer, shared by all

    Q_INVOKABLE void CarregaConfiguracoes();
    bool Connected() const;
    Q_INVOKABLE bool Conectar();
    Q_INVOKABLE bool Desconectar();
    Q_INVOKABLE bool ExistsDir(const QString& pNomeDiretorio);
    Q_INVOKABLE bool CriarDiretorio(const QString& pNomeTabela);
    Q_INVOKABLE bool AlterarDiretorio(const QString& pNomeDaPasta);
    Q_INVOKABLE bool SubirArquivo(const QString& pLocalDoArquivo, const QString& pNomeTabela,
                                  const QString& pIndicePrimario, bool pCompactar);
    Q_INVOKABLE bool BaixarArquivo(const QString& pLocalParaSalvarArquivo,
                                   const QString& pNomeTabela, const QString& pIndicePrimario,
                                   const QString& pArquivoOrigem, bool pDescompactar,
                                   const QString& pArquivoDestino);
    Q_INVOKABLE bool ApagarArquivo(const QString& pNomeTabela, const QString& pIndicePrimario,
                                   const QString& pArquivo);
    Q_INVOKABLE bool Procurar(const QString& pArquivo, const QString& pNomeTabela);
    Q_INVOKABLE bool CopiarArquivo(const QString& pArquivo, const QString& nomeTabelaOrigem,
                                   const QString& pIndicePrimarioOrigem,
                                   const QString& nomeTabelaDestino,
                                   const QString& pIndicePrimarioDestino);

    // The start of a remote name for a key: separators become "_", then "-".
    static QString PrefixoChave(const QString& pIndicePrimario);
    // The remote folder the component stands in ("" for the root).
    const QString& DiretorioAtual() const { return FDiretorio; }
    // The component's own temporary folder, ending with "/": made on first use under the
    // system's temporary folder with a name no one can foresee, readable and writable by
    // this user only, and removed with the component. Zips are made and downloads land
    // here, never under a foreseeable name in the shared folder, where a link planted by
    // another user would redirect the write. Raises when it cannot be made.
    QString PastaTemporaria();

    // The transfer's progress, as the FTP client reports it.
    void AoIniciarTransferencia(qint64 total);
    bool AoTransferir(bool envio, qint64 transferidos);  // false aborts
    void AoTerminarTransferencia();

private:
    platform::FtpSettings configuracao() const;
    QString caminho(const QString& nome) const;
    void mostraErro(const std::exception& erro) const;

    std::unique_ptr<platform::FtpClient> FCliente;
    QString FDiretorio;
    std::unique_ptr<QTemporaryDir> FPastaTemporaria;
};

}  // namespace zol
