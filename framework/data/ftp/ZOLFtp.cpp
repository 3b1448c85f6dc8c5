/*
 * Moves zipped record attachments between local disk and an FTP server, and finds, deletes or
 * copies them there. The settings go from the table row into the public fields, and configuracao()
 * hands them to the client each time Conectar() opens a session. A transfer then selects the
 * table's folder, builds the remote name from key and file name, and moves a zip through the
 * private temporary folder. The current folder is kept locally as a prefix for remote paths, so it
 * must be selected again after each new connection. Upload, delete, search and copy report failure
 * as false, while connecting and downloading raise once their attempts are spent.
 */
#include "framework/data/ftp/ZOLFtp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/Zip.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorMessage.h"
#include "platform/core/NumberFormat.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Kept outside the class so that the static getter can read it without an instance. Transfers of
// different components overwrite each other's value.
double velocidade = 0;  // KB/s

// Picks only the label shown before the message; an error that is not an FtpError gets the general
// one.
QString classeDe(const std::exception& erro)
{
    if (dynamic_cast<const platform::FtpError*>(&erro))
        return QStringLiteral("EFtpError");
    return QStringLiteral("Exception");
}

// The last part of a name: a name from a row or a caller never reaches another folder.
QString soNome(const QString& nome)
{
    // Backslashes are turned first because QFileInfo does not split on them on every platform:
    // "C:\docs\nota.pdf" gives "nota.pdf". A name that ends in a separator gives an empty text.
    return QFileInfo(QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

}  // namespace

TZOL_Ftp::TZOL_Ftp(QObject* owner) : QObject(owner) {}

TZOL_Ftp::~TZOL_Ftp() = default;

QString TZOL_Ftp::PastaTemporaria()
{
    if (!FPastaTemporaria) {
        // Held in a local until its permissions are set. If either step fails, the folder is
        // removed again and the member stays null, so the next call starts afresh.
        auto pasta = std::make_unique<QTemporaryDir>(
            QDir(GetTempDir()).filePath(QStringLiteral("zol-anexos-XXXXXX")));
        if (!pasta->isValid() ||
            !QFile::setPermissions(pasta->path(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw Exception(
                QStringLiteral("Não foi possível criar a pasta temporária dos anexos: ") +
                pasta->errorString());
        FPastaTemporaria = std::move(pasta);
    }
    return FPastaTemporaria->path() + QLatin1Char('/');
}

double TZOL_Ftp::VelocidadeTransferencia()
{
    return velocidade;
}

// Upload, download, delete and copy all build their names here, so a change to the separators
// would leave files already on the server out of reach. An empty key gives just "-".
QString TZOL_Ftp::PrefixoChave(const QString& pIndicePrimario)
{
    QString prefixo = pIndicePrimario;
    for (const QChar separador :
         {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('/'), QLatin1Char('\\')})
        prefixo.replace(separador, QLatin1Char('_'));
    return prefixo + QLatin1Char('-');
}

void TZOL_Ftp::mostraErro(const std::exception& erro) const
{
    MsgInfo(classeDe(erro) + QStringLiteral(" error raised, with message : ") +
                platform::errorMessage(erro),
            396, 860);
}

// Loads the settings and shows an error instead of raising it, so the caller gets no sign of
// failure. A session already open keeps its old settings; the new ones reach the client when
// Conectar() next opens one.
void TZOL_Ftp::CarregaConfiguracoes()
{
    try {
        TConnection* conexao = _TabelaEmpresa ? _TabelaEmpresa->Connection() : XConexao;
        if (!conexao)
            throw Exception(
                QStringLiteral("Conexão não definida para carregar as configurações do FTP."));
        TZOLQuery consulta(conexao);
        consulta.setSql(QStringLiteral("select * from TCFG_ANEXOS where cod_empresa = :pEMPRESA"));
        consulta.paramByName(QStringLiteral("pEMPRESA"))
            .setAsInteger(_TabelaEmpresa
                              ? _TabelaEmpresa->fieldByName(QStringLiteral("codigo")).asInteger()
                              : 1);
        consulta.open();
        auto texto = [&](const char* coluna) {
            return consulta.fieldByName(QString::fromLatin1(coluna)).asString();
        };
        auto inteiro = [&](const char* coluna) {
            return consulta.fieldByName(QString::fromLatin1(coluna)).asInteger();
        };
        // All columns are read into locals before the first field is assigned. A column that
        // raises therefore leaves the previous settings whole, not a mix of two servers.
        const QString host = texto("HOST");
        const QString usuario = texto("HOST_USER");
        const QString senha = texto("PASS");
        const int porta = inteiro("PORTA");
        const bool passivo = inteiro("PASSIVO") == 1;
        const QString proxy = texto("PROXYHOST");
        const QString usuarioProxy = texto("PORXYUSER");
        const QString senhaProxy = texto("PROXYPASS");
        const int portaProxy = inteiro("PROXYPORTA");
        Host = host;
        Username = usuario;
        Password = senha;
        Port = porta;
        Passive = passivo;
        ProxyHost = proxy;
        ProxyUserName = usuarioProxy;
        ProxyPassword = senhaProxy;
        ProxyPort = portaProxy;
    } catch (const std::exception& erro) {
        mostraErro(erro);
    }
}

platform::FtpSettings TZOL_Ftp::configuracao() const
{
    platform::FtpSettings s;
    s.host = Host;
    // The range is checked before the narrowing to 16 bits, where 70000 would wrap to 4464.
    // Anything outside 1 to 65535 becomes 21 here, and 0 for the proxy port.
    s.port = quint16(Port > 0 && Port <= 65535 ? Port : 21);
    s.user = Username;
    s.password = Password.reveal();
    s.passive = Passive;
    s.security = Seguranca;
    s.extraCertificateAuthorities = AutoridadesCertificado;
    s.proxyHost = ProxyHost;
    s.proxyPort = quint16(ProxyPort > 0 && ProxyPort <= 65535 ? ProxyPort : 0);
    s.proxyUser = ProxyUserName;
    s.proxyPassword = ProxyPassword.reveal();
    return s;
}

bool TZOL_Ftp::Connected() const
{
    return FCliente && FCliente->connected();
}

// True means a new session was opened and false that one was already open, so false is not a
// failure. Failure is the exception raised after the last attempt, with the message of that
// attempt.
bool TZOL_Ftp::Conectar()
{
    if (Connected())
        return false;
    if (!FCliente) {
        FCliente = std::make_unique<platform::FtpClient>(configuracao());
        // The callback captures this component, which owns the client and so outlives it. A total
        // reported by the client replaces the one set at the start, which is how a download learns
        // its size; it is capped to fit an int.
        FCliente->onProgress = [this](bool envio, qint64 total, qint64 feitos) {
            if (total > 0)
                XTotalTranferencia = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
            return AoTransferir(envio, feitos);
        };
    } else {
        // The client is reused between sessions, so settings changed since the last one must be
        // handed over before connecting.
        FCliente->setSettings(configuracao());
    }
    QString ultimo;
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        try {
            FCliente->connect();
            // A new session starts at the root, so a folder remembered from the previous one must
            // not prefix its paths.
            FDiretorio.clear();
            return true;
        } catch (const std::exception& erro) {
            ultimo = platform::errorMessage(erro);
        }
    }
    throw Exception(QStringLiteral("Erro ao tentar conectar ao FTP: ") + ultimo);
}

bool TZOL_Ftp::Desconectar()
{
    try {
        if (!Connected())
            return false;
        FCliente->disconnect();
        FDiretorio.clear();
        return true;
    } catch (const std::exception& erro) {
        mostraErro(erro);
        return false;
    }
}

// With the folder "TCLIENTES", "a.zip" becomes "TCLIENTES/a.zip"; at the root the name stays as it
// is.
QString TZOL_Ftp::caminho(const QString& nome) const
{
    return FDiretorio.isEmpty() ? nome : FDiretorio + QLatin1Char('/') + nome;
}

// Looks for the name among the words of each line listed for the current folder, letter case
// included, so it must hold no blank or semicolon to match. An error is shown and also gives
// false, which therefore does not prove that the folder is absent.
bool TZOL_Ftp::ExistsDir(const QString& pNomeDiretorio)
{
    try {
        if (!FCliente)
            Conectar();
        const QStringList linhas = FCliente->list(FDiretorio, false);
        for (const QString& linha : linhas) {
            // Items at ";" and at blanks, as a delimited text splits them.
            const QStringList itens =
                linha.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
            if (itens.contains(pNomeDiretorio))
                return true;
        }
        return false;
    } catch (const std::exception& erro) {
        mostraErro(erro);
        return false;
    }
}

// Works at the root, which becomes the current folder. False means the folder was already there;
// an error while making it is raised to the caller.
bool TZOL_Ftp::CriarDiretorio(const QString& pNomeTabela)
{
    FDiretorio.clear();
    if (ExistsDir(pNomeTabela))
        return false;
    if (!FCliente)
        Conectar();
    FCliente->makeDirectory(soNome(pNomeTabela));
    return true;
}

bool TZOL_Ftp::AlterarDiretorio(const QString& pNomeDaPasta)
{
    // Cleared first so that the lookup runs at the root and folders never nest. When the folder is
    // not found, the root stays current.
    FDiretorio.clear();
    if (ExistsDir(pNomeDaPasta)) {
        FDiretorio = soNome(pNomeDaPasta);
        return true;
    }
    MsgInfo(QStringLiteral("A pasta") + pNomeDaPasta + QStringLiteral(" não existe no FTP"), 396,
            860);
    return false;
}

// Starts the clock and drops an abort request left from before, so AbortTransfer has to be set
// while the transfer runs. An upload passes the size of its zip; a download passes 0 and takes
// BytesToTransfer until the client reports a total.
void TZOL_Ftp::AoIniciarTransferencia(qint64 total)
{
    TransferrignData = true;
    AbortTransfer = false;
    STime = platform::now();
    if (total > 0) {
        XTotalTranferencia = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    } else {
        XTotalTranferencia = int(BytesToTransfer);
        velocidade = 0;
    }
}

bool TZOL_Ftp::AoTransferir(bool envio, qint64 transferidos)
{
    // Dates count in days, so the difference times 86400 gives seconds, rounded here to the
    // millisecond. While that is still zero the last speed stands, which avoids a division by
    // zero.
    const double segundos = std::round((platform::now() - STime) * 86400.0 * 1000.0) / 1000.0;
    if (segundos > 0)
        velocidade = double(transferidos) / 1024.0 / segundos;
    QString restante;
    if (velocidade > 0) {
        // With 524288 of 2621440 bytes done in 2 s, the speed is 512 / 2 = 256 KB/s and the 2048
        // KB left need 8 s, shown as " 0: 0: 8".
        const int r = int((XTotalTranferencia - transferidos) / 1024.0 / velocidade);
        restante = QStringLiteral("Tempo Restante : ") +
                   QString::asprintf("%2d:%2d:%2d", r / 3600, r % 3600 / 60, r % 60);
    }
    const QString texto = platform::formatFixed(velocidade, 2) + QStringLiteral(" KB/s") +
                          QLatin1Char('\r') + restante;
    // The window is refreshed only when the byte count is a multiple of ten, which skips part of
    // the reports.
    if (transferidos % 10 == 0)
        Mensagem((envio ? QStringLiteral("Velocidade de Upload ")
                        : QStringLiteral("Velocidade de Download ")) +
                     texto,
                 int(std::min<qint64>(transferidos, std::numeric_limits<int>::max())),
                 XTotalTranferencia);
    // The request is used up as it is answered, so one setting of the flag stops one transfer.
    if (AbortTransfer) {
        AbortTransfer = false;
        return false;
    }
    return true;
}

// Has to follow each start, on failure too, or the running flag, the speed and the wait window
// would outlive the transfer.
void TZOL_Ftp::AoTerminarTransferencia()
{
    BytesToTransfer = 0;
    TransferrignData = false;
    velocidade = 0;
    FechaMensagem();
}

// Connects, makes the folder if needed, zips, sends, then cleans up and disconnects whatever
// happened. Errors become false. With pCompactar false, the zip must already lie in the temporary
// folder under the name built below, as CopiarArquivo() arranges.
bool TZOL_Ftp::SubirArquivo(const QString& pLocalDoArquivo, const QString& pNomeTabela,
                            const QString& pIndicePrimario, bool pCompactar)
{
    bool enviado = false;
    QString zip;
    try {
        Mensagem(QStringLiteral("Subindo Arquivo no FTP...Aguarde!"));
        Conectar();
        CriarDiretorio(pNomeTabela);
        if (AlterarDiretorio(pNomeTabela)) {
            // Key "1;25" and "C:\docs\nota.pdf" give "1_25-nota.pdf.zip"; the original extension
            // stays in the name.
            zip = PastaTemporaria() + PrefixoChave(pIndicePrimario) + soNome(pLocalDoArquivo) +
                  QStringLiteral(".zip");
            if (pCompactar) {
                XCompactando = true;
                QString ultimo;
                bool compactado = false;
                for (int tentativa = 1; tentativa <= kTentativas && !compactado; ++tentativa) {
                    try {
                        compactado = CompactarArquivo(pLocalDoArquivo, zip);
                        if (!compactado)
                            ultimo = QStringLiteral("Arquivo não encontrado: ") + pLocalDoArquivo;
                    } catch (const std::exception& erro) {
                        ultimo = platform::errorMessage(erro);
                    }
                }
                XCompactando = false;
                if (!compactado)
                    throw Exception(QStringLiteral("Erro ao compactar arquivo: ") + ultimo);
            }
            QString ultimo;
            for (int tentativa = 1; tentativa <= kTentativas && !enviado; ++tentativa) {
                try {
                    // Each attempt starts its own transfer, so the time spent on a failed one does
                    // not lower the speed shown.
                    AoIniciarTransferencia(QFileInfo(zip).size());
                    FCliente->upload(zip, caminho(QFileInfo(zip).fileName()));
                    AoTerminarTransferencia();
                    enviado = true;
                } catch (const std::exception& erro) {
                    AoTerminarTransferencia();
                    ultimo = platform::errorMessage(erro);
                }
            }
            if (!enviado)
                throw Exception(QStringLiteral("Erro ao enviar arquivo ao FTP: ") + ultimo);
        }
    } catch (const std::exception&) {
        enviado = false;
    }
    XCompactando = false;
    // Declared outside the try, the name is known here after a failure as well. The zip is deleted
    // even when it was prepared by the caller.
    if (!zip.isEmpty() && QFile::exists(zip))
        QFile::remove(zip);
    FechaMensagem();
    Desconectar();
    return enviado;
}

// Downloads the zip, extracts it if asked, and raises when no attempt succeeds. The zip stays in
// the temporary folder afterwards, and CopiarArquivo() depends on that.
bool TZOL_Ftp::BaixarArquivo(const QString& pLocalParaSalvarArquivo, const QString& pNomeTabela,
                             const QString& pIndicePrimario, const QString& pArquivoOrigem,
                             bool pDescompactar, const QString& pArquivoDestino)
{
    const QString nome =
        PrefixoChave(pIndicePrimario) + soNome(pArquivoOrigem) + QStringLiteral(".zip");
    const QString local = PastaTemporaria() + nome;
    Mensagem(QStringLiteral("Baixando Arquivo do FTP...Aguarde!"));
    bool baixado = false;
    xMsgErro.clear();
    for (xTentativas = 1; xTentativas <= kTentativas && !baixado; ++xTentativas) {
        try {
            // Conectar() has its own five attempts, so an unreachable server can be tried 25 times
            // before this method gives up.
            Conectar();
            AlterarDiretorio(pNomeTabela);
            AoIniciarTransferencia(0);
            try {
                FCliente->download(caminho(nome), local);
            } catch (...) {
                AoTerminarTransferencia();
                throw;
            }
            AoTerminarTransferencia();
            if (pDescompactar) {
                try {
                    DescompactarArquivo(local, pLocalParaSalvarArquivo,
                                        !pArquivoDestino.trimmed().isEmpty(), pArquivoDestino);
                } catch (const std::exception& erro) {
                    // An extraction error is only shown: the file did arrive, so the download
                    // counts as done and is not repeated.
                    mostraErro(erro);
                }
            }
            baixado = true;
        } catch (const std::exception& erro) {
            xMsgErro = platform::errorMessage(erro);
            // Dropping the session makes the next attempt connect anew instead of reusing one that
            // may be broken.
            Desconectar();
        }
    }
    // The loop adds one more after the successful attempt. Success on the second leaves 3, brought
    // back to 2 here, so the field tells which attempt worked.
    if (baixado)
        --xTentativas;
    Desconectar();
    FechaMensagem();
    if (!baixado)
        throw Exception(QStringLiteral("Erro ao baixar arquivo do FTP: ") + xMsgErro);
    return true;
}

bool TZOL_Ftp::ApagarArquivo(const QString& pNomeTabela, const QString& pIndicePrimario,
                             const QString& pArquivo)
{
    bool apagado = false;
    try {
        Conectar();
        AlterarDiretorio(pNomeTabela);
        FCliente->removeFile(
            caminho(PrefixoChave(pIndicePrimario) + soNome(pArquivo) + QStringLiteral(".zip")));
        apagado = true;
    } catch (const std::exception&) {
        apagado = false;
    }
    Desconectar();
    return apagado;
}

// Adds no key prefix, so the caller includes it: "1_25-nota.pdf" looks for "1_25-nota.pdf.zip".
// The session stays open after an answer and is closed only on an error, which also gives false.
bool TZOL_Ftp::Procurar(const QString& pArquivo, const QString& pNomeTabela)
{
    try {
        Conectar();
        AlterarDiretorio(pNomeTabela);
        const QString procurado = soNome(pArquivo) + QStringLiteral(".zip");
        // Each listed name is cut to its last part, since a server may return it with the folder
        // in front.
        for (const QString& nome : FCliente->list(FDiretorio, true))
            if (soNome(nome.trimmed()) == procurado)
                return true;
        return false;
    } catch (const std::exception&) {
        Desconectar();
        return false;
    }
}

// Copies through the local disk without unzipping: from key "1;25" to "2;40", "1_25-nota.pdf.zip"
// is renamed "2_40-nota.pdf.zip", the name SubirArquivo() looks for. The upload then deletes it.
bool TZOL_Ftp::CopiarArquivo(const QString& pArquivo, const QString& nomeTabelaOrigem,
                             const QString& pIndicePrimarioOrigem, const QString& nomeTabelaDestino,
                             const QString& pIndicePrimarioDestino)
{
    try {
        const QString temp = PastaTemporaria();
        BaixarArquivo(temp, nomeTabelaOrigem, pIndicePrimarioOrigem, pArquivo, false, QString());
        const QString baixado =
            temp + PrefixoChave(pIndicePrimarioOrigem) + soNome(pArquivo) + QStringLiteral(".zip");
        const QString renomeado =
            temp + PrefixoChave(pIndicePrimarioDestino) + soNome(pArquivo) + QStringLiteral(".zip");
        // Equal keys give equal names, and removing the target would then delete the download
        // itself. Otherwise a leftover must go first, because QFile::rename does not overwrite.
        if (baixado != renomeado) {
            QFile::remove(renomeado);
            if (!QFile::rename(baixado, renomeado))
                return false;
        }
        return SubirArquivo(pArquivo, nomeTabelaDestino, pIndicePrimarioDestino, false);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zol
