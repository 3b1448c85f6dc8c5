#include "framework/data/schema/TableStructure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/schema/Indexes.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// One column of the table as the dictionary describes it.
struct ColunaDicionario {
    QString nome;
    QString tipo;
    int chave = 0;
    QString tamanho;
    QString padrao;
    QString calculo;
};

// The table's columns in dictionary order; aggregates are no columns.
QList<ColunaDicionario> colunasDoDicionario(TConnection& conexao, const QString& tabela)
{
    TZOLQuery consulta(&conexao);
    comandos::abre(
        consulta,
        QStringLiteral("select * from SATRIB where upper(ARQUIVO) = :arquivo and (TIPO is null or "
                       "TIPO <> 'ftAggregate') order by SEQUENCIA"),
        {{QStringLiteral("arquivo"), tabela}});
    QList<ColunaDicionario> colunas;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        ColunaDicionario c;
        c.nome = consulta.fieldByName(QStringLiteral("NOME")).asString().trimmed();
        c.tipo = consulta.fieldByName(QStringLiteral("TIPO")).asString().trimmed();
        c.chave = consulta.fieldByName(QStringLiteral("CHAVE_DE_PESQUISA")).asInteger();
        const platform::Field& tamanho = consulta.fieldByName(QStringLiteral("TAMANHO"));
        c.tamanho = tamanho.isNull() ? QString() : QString::number(tamanho.asInteger());
        c.padrao = consulta.fieldByName(QStringLiteral("VALOR_PADRAO")).asString().toUpper();
        // Older dictionaries have no calculated fields.
        if (const platform::Field* calculo = consulta.findField(QStringLiteral("CALCULO")))
            c.calculo = calculo->asString().toUpper();
        colunas << c;
    }
    return colunas;
}

QString definicao(TConnection& conexao, const ColunaDicionario& c)
{
    return dialeto::exigeIdentificador(c.nome) +
           dialeto::definicaoColuna(conexao.TipoBanco(), c.tipo, c.chave, c.tamanho, c.padrao,
                                    c.calculo);
}

Exception semDicionario(const QString& tabela)
{
    return Exception(QStringLiteral("SAtrib da tabela ") + tabela + QStringLiteral(" não existe!"));
}

// Writes the file only when it is a plain file of its own: a symbolic link or a second
// name of another file planted where the file goes is never written through.
bool gravaSemSeguirLigacoes(const QString& caminho, const QByteArray& texto)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    bool gravado = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                   ::ftruncate(fd, 0) == 0;
    for (qsizetype feito = 0; gravado && feito < texto.size();) {
        const ssize_t n = ::write(fd, texto.constData() + feito, size_t(texto.size() - feito));
        if (n < 0 && errno == EINTR)
            continue;
        gravado = n > 0;
        feito += n > 0 ? n : 0;
    }
    ::close(fd);
    return gravado;
}

// The statement of the last creation, for whoever has to find out why it failed.
void gravaDiagnostico(const QStringList& linhas)
{
    const QByteArray texto = linhas.join(QLatin1Char('\n')).toUtf8() + '\n';
    const QString principal = ArquivoErroCriacao();
    for (const QString& caminho :
         {principal, QFileInfo(principal).dir().filePath(QStringLiteral("errocria.sql"))})
        if (gravaSemSeguirLigacoes(caminho, texto))
            return;
    // The file only helps a developer: a creation does not fail for want of it.
}

bool contemNome(const QStringList& nomes, const QString& nome)
{
    return nomes.contains(nome, Qt::CaseInsensitive);
}

}  // namespace

QString ArquivoErroCriacao()
{
    return QDir::current().filePath(QStringLiteral("erroCria.sql"));
}

QString Campo(TTB& tabela, const QString& tipo, int Obrigatorio, const QString& Tamanho,
              const QString& padrao, const QString& xCalculo)
{
    return dialeto::definicaoColuna(comandos::conexaoDe(tabela).TipoBanco(), tipo, Obrigatorio,
                                    Tamanho, padrao, xCalculo);
}

bool CriaTabela(TTB& tabela, TConnection& Conexcao, const QString& Nome_tabela, bool Backup)
{
    const QString N = dialeto::exigeIdentificador(Nome_tabela).toUpper();
    QStringList existentes;
    Conexcao.GetTableNames(existentes, true);
    if (contemNome(existentes, N) && !Backup)
        return false;

    const QList<ColunaDicionario> colunas = colunasDoDicionario(Conexcao, N);
    // Nothing is dropped for a table the dictionary does not know.
    if (colunas.isEmpty())
        throw semDicionario(N);

    // The columns are written first: a definition that is refused drops no backup.
    QStringList definicoes;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        definicoes << definicao(Conexcao, colunas.at(i)) +
                          (i + 1 < colunas.size() ? QStringLiteral(",") : QString());
    QStringList linhas;
    if (Backup) {
        if (ExisteTabela(tabela, comandos::conexaoDe(tabela), QStringLiteral("B") + N))
            Conexcao.ExecuteDirect(QStringLiteral("drop table B") + N);
        linhas << QStringLiteral("Create Table B") + N + QLatin1Char('(');
    } else {
        linhas << QStringLiteral("Create Table ") + N + QStringLiteral(" (");
    }
    linhas << definicoes << QStringLiteral(" )");

    gravaDiagnostico(linhas);
    try {
        Conexcao.ExecuteDirect(linhas.join(QLatin1Char('\n')));
    } catch (const std::exception& erro) {
        gravaDiagnostico(linhas);
        MsgInfo(platform::errorMessage(erro), 396, 860);
        MsgInfo(QStringLiteral("Erro ao criar tabela ") + N, 396, 860);
    }
    return false;
}

bool AtualizaTabela(TTB& tabela, TConnection& Conexcao, const QString& Tabela)
{
    const QString T = dialeto::exigeIdentificador(Tabela).toUpper();
    TConnection& propria = comandos::conexaoDe(tabela);
    const TTipoBanco tipo = Conexcao.TipoBanco();

    // Without a dictionary every column would look dropped from it.
    const QList<ColunaDicionario> colunas = colunasDoDicionario(propria, T);
    if (colunas.isEmpty())
        throw semDicionario(T);

    QStringList fisicas;
    Conexcao.GetFieldNames(QString(), QString(), T, QString(), fisicas);
    // Every column to add is written before anything is dropped: a definition that is
    // refused leaves the table as it was.
    QStringList adicoes;
    for (const ColunaDicionario& coluna : colunas)
        if (!contemNome(fisicas, coluna.nome))
            adicoes << dialeto::adicionaColuna(
                tipo, T, coluna.nome,
                dialeto::definicaoColuna(tipo, coluna.tipo, coluna.chave, coluna.tamanho,
                                         coluna.padrao, coluna.calculo));

    TZOLQuery contagem(&propria);
    for (const QString& c : fisicas) {
        comandos::abre(
            contagem,
            QStringLiteral(
                " select count(*) as soma from Satrib where upper(arquivo) = :arquivo and "
                "Upper(nome) = :nome"),
            {{QStringLiteral("arquivo"), T}, {QStringLiteral("nome"), c.toUpper()}});
        if (contagem.fieldByName(QStringLiteral("Soma")).asInteger() != 0)
            continue;
        // The users' own columns stay whatever the dictionary says, and a column that no
        // statement can name without quotes is never guessed at.
        if (c.startsWith(QLatin1String("U_"), Qt::CaseInsensitive) ||
            !dialeto::identificadorValido(c))
            continue;
        if (const QString s = SQLApagaConstraint(tabela, T, c); !s.isEmpty())
            Conexcao.ExecuteDirect(s);
        if (const QString s = SQLApagaIndice(tabela, T, c); !s.isEmpty())
            Conexcao.ExecuteDirect(s);
        Conexcao.ExecuteDirect(dialeto::apagaColuna(tipo, T, c));
    }

    for (const QString& adicao : adicoes)
        Conexcao.ExecuteDirect(adicao);
    return false;
}

void ReCriaTabela(TTB& tabela, TConnection& Conexcao, const QString& Nome_tabela)
{
    const QString N = dialeto::exigeIdentificador(Nome_tabela).toUpper();
    if (colunasDoDicionario(Conexcao, N).isEmpty())
        throw semDicionario(N);
    Conexcao.ExecuteDirect(QStringLiteral("drop table ") + Nome_tabela);
    CriaTabela(tabela, Conexcao, Nome_tabela, false);
}

bool ExisteTabela(TTB&, TConnection& Conexcao, const QString& Tabela)
{
    QStringList nomes;
    Conexcao.GetTableNames(nomes, false);
    return contemNome(nomes, Tabela.toUpper());
}

int AtualizaBanco(TTB& tabela, platform::ClientDataSet& TBanco, int registrosPorConexao)
{
    tabela._VerificaSeCamposObrigatorios = false;
    // A record the database refuses is skipped without a word, as the whole copy is.
    auto reconciliacao = tabela.onReconcileError;
    tabela.onReconcileError = [](platform::ClientDataSet&, const platform::ReconcileError&,
                                 platform::UpdateKind, platform::ReconcileAction&) {};
    struct Restaura {
        TTB& t;
        decltype(reconciliacao)& r;
        ~Restaura() { t.onReconcileError = std::move(r); }
    } restaura{tabela, reconciliacao};

    int copiados = 0;
    int nestaConexao = 0;
    for (TBanco.first(); !TBanco.eof(); TBanco.next()) {
        bool copiado = false;
        try {
            tabela.append();
            for (int i = 0; i < TBanco.fieldCount(); ++i) {
                const platform::Field* origem = TBanco.fields().at(i);
                if (origem->readOnly() || origem->isCalculated())
                    continue;
                try {
                    if (platform::Field* destino = tabela.findField(origem->fieldName()))
                        destino->setValue(origem->value());
                } catch (const std::exception&) {
                    // a field that does not take the value is left as it is
                }
            }
            tabela.post();
            copiado = tabela.ApplyUpdates(-1) == 0 && tabela.changeCount() == 0;
        } catch (const std::exception&) {
            copiado = false;
        }
        if (!copiado) {
            // A refused record must not stay pending: it would be sent again with the next.
            try {
                if (tabela.state() == platform::DataSetState::Insert ||
                    tabela.state() == platform::DataSetState::Edit)
                    tabela.cancel();
                tabela.cancelUpdates();
            } catch (const std::exception&) {
            }
            continue;
        }
        ++copiados;
        if (++nestaConexao >= registrosPorConexao && registrosPorConexao > 0) {
            TConnection& conexao = comandos::conexaoDe(tabela);
            conexao.Close();
            conexao.Open();
            nestaConexao = 0;
        }
    }
    return copiados;
}

}  // namespace zol
