#include "framework/data/routines/CompanySync.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/RecordCopy.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

const QString kFiltroEmpresas = QStringLiteral("codigo > 1");

// The process-wide synchronisation table and the key fields of the table it reads. It is
// made again when the table or the connection changes, so that it never reads one table
// with another's fields or outlives the connection it was made on.
struct Sincronismo {
    std::unique_ptr<TTB> tabela;
    QPointer<TConnection> conexao;
    QStringList chaves;
};

Sincronismo& sincronismo()
{
    static Sincronismo s;
    return s;
}

// A TEMPRESA table of the companies that receive the copies, codigo only.
std::unique_ptr<TTB> empresasDestino(TConnection* conexao)
{
    auto empresas = std::make_unique<TTB>(QStringLiteral("TBEmpresaSinc"));
    empresas->setConnection(conexao);
    empresas->setTableName(QStringLiteral("TEMPRESA"));
    empresas->set_CamposSlq(QStringLiteral("codigo"));
    empresas->setPacketRecords(-1);
    empresas->setFilter(kFiltroEmpresas);
    empresas->setFiltered(true);
    empresas->_TabelaVaziaPrimeiraExecucao = false;
    empresas->setIndexFieldNames(QStringLiteral("codigo"));
    empresas->open();
    return empresas;
}

// The source's writable fields into the table's row: COD_EMPRESA gets the company.
void copiaCampos(TTB& origem, TTB& destino, int empresa)
{
    for (const platform::Field* campo : origem.fields()) {
        if (!campoModificavel(*campo))
            continue;
        if (XCamposNaoSincronizados &&
            XCamposNaoSincronizados->contains(campo->fieldName(), Qt::CaseInsensitive))
            continue;
        try {
            platform::Field* alvo = destino.findField(campo->fieldName());
            if (!alvo)
                continue;
            if (campo->fieldName().toUpper() == QLatin1String("COD_EMPRESA"))
                alvo->setAsInteger(empresa);
            else
                alvo->setValue(campo->value());
        } catch (const std::exception&) {
            // One field that refuses its value does not stop the copy.
        }
    }
}

// Positions the table on the condition, edits the row found or inserts one, copies the
// source into it, posts and applies.
void gravaCopia(TTB& origem, TTB& destino, const QString& condicao, int empresa)
{
    const bool achou = destino.PosicionaTB(condicao);
    // The copy keeps the master's codes: no counter of the company is spent on it.
    destino.AutoIncremento.clear();
    destino._AutoInc.clear();
    if (achou)
        destino.edit();
    else
        destino.append();
    copiaCampos(origem, destino, empresa);
    destino.post();
    destino.ApplyUpdates(-1);
}

int empresaDe(const TTB& tabela)
{
    const platform::Field* campo = tabela.findField(QStringLiteral("cod_empresa"));
    return campo && !campo->isNull() ? campo->asInteger() : 0;
}

// A value the caller gave: empty texts and nulls are none.
bool temValor(const QVariant& valor)
{
    return valor.isValid() && !valor.isNull() &&
           !(valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
}

// How a database may read a backslash in a quoted text: Firebird never as an escape; MariaDB
// in texts between ' and between " by default, only between ' with ANSI_QUOTES (" then quotes
// a name), in neither with NO_BACKSLASH_ESCAPES. A name between ` never has escapes.
struct Leitura {
    bool barraNoApostrofo;
    bool barraNasAspas;
};
constexpr Leitura kLeituras[] = {{false, false}, {true, true}, {true, false}};

// What ends the statement or hides the rest of a line or a stretch from one database while
// the other reads it: ";", the comments ("--", "/*" and MariaDB's "/*!", MariaDB's "#"), and
// Firebird's q'...' text, whose own delimiters let a quote inside it close nothing.
bool cortaACondicao(QStringView resto)
{
    return resto.startsWith(u';') || resto.startsWith(u'#') || resto.startsWith(u"--") ||
           resto.startsWith(u"/*") || resto.startsWith(u"q'", Qt::CaseInsensitive);
}

// Whether a condition, read that way, is one condition: its parentheses pair up, and outside
// its quoted texts and names (between ', " or `) nothing cuts it.
bool umaCondicao(const QString& condicao, Leitura leitura)
{
    int nivel = 0;
    QChar aspas;
    for (qsizetype i = 0; i < condicao.size() && nivel >= 0; ++i) {
        const QChar c = condicao.at(i);
        if (!aspas.isNull()) {
            const bool barraEscapa = (aspas == u'\'' && leitura.barraNoApostrofo) ||
                                     (aspas == u'"' && leitura.barraNasAspas);
            if (barraEscapa && c == u'\\')
                ++i;
            else if (c == aspas)
                aspas = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            aspas = c;
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')') {
            --nivel;
        } else if (cortaACondicao(QStringView(condicao).mid(i))) {
            nivel = -1;
        }
    }
    return nivel == 0 && aspas.isNull();
}

// The program's text as the routines join it: trimmed, and without an "and" the caller wrote
// before it, as a condition meant to follow another often is. Raises unless it is one
// condition whichever way the database reads it, so that the parentheses put around it hold
// all of it.
QString condicaoDoPrograma(const QString& texto)
{
    static const QRegularExpression eInicial(QStringLiteral("^and\\b\\s*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString condicao = texto.trimmed().remove(eInicial);
    for (const Leitura leitura : kLeituras)
        if (!umaCondicao(condicao, leitura))
            throw Exception(QStringLiteral("Condição de sincronismo inválida: ") + condicao);
    return condicao;
}

// The caller's extra condition, its text and field names checked once per call before any
// company is touched; the fields' values are bound anew by each statement.
struct CondicaoConferida {
    explicit CondicaoConferida(const CondicaoExtra& extra) : texto(condicaoDoPrograma(extra.Texto))
    {
        for (const auto& [campo, valor] : extra.Campos)
            campos.append({dialeto::exigeIdentificador(campo.trimmed()), valor});
    }

    // What it adds after the routine's own condition: " and (text)" for the program's text,
    // " and field = :param" for each field, its value bound by `parametro`.
    QString trecho(const std::function<QString(const QVariant&)>& parametro) const
    {
        QString trecho;
        if (!texto.isEmpty())
            trecho += QStringLiteral(" and (") + texto + QLatin1Char(')');
        for (const auto& [campo, valor] : campos)
            trecho += QStringLiteral(" and ") + campo + QStringLiteral(" = ") + parametro(valor);
        return trecho;
    }
    // The same, its values bound by the table's own condition placeholders.
    QString trecho(TTB& destino) const
    {
        return trecho([&](const QVariant& valor) { return destino.ParametroCondicao(valor); });
    }

    QString texto;
    CamposValores campos;
};

void executaComValores(TConnection* conexao, const QString& sql,
                       const QList<std::pair<QString, QVariant>>& valores)
{
    TZOLQuery comando(conexao);
    comando.setSql(sql);
    for (const auto& [nome, valor] : valores)
        comando.paramByName(nome).setValue(valor);
    conexao->ExecuteDirect(comando);
}

}  // namespace

bool ConfiguradoSincronizacao(TQEPConnection* conexao, const QString& coluna)
{
    TZOLQuery consulta(conexao);
    consulta.setSql(QStringLiteral("select ") + dialeto::exigeIdentificador(coluna.trimmed()) +
                    QStringLiteral(" from tempresa where codigo = 1"));
    consulta.open();
    if (consulta.isEmpty())
        return false;
    const platform::Field& valor =
        consulta.fieldByName(coluna.trimmed().section(QLatin1Char('.'), -1));
    return !valor.isNull() && valor.asInteger() == 1;
}

bool ValidaSincronizacao(TTB& tabela, const QString& coluna)
{
    if (!ConfiguradoSincronizacao(tabela.Connection(), coluna))
        return false;
    const platform::Field* codigo = tabela.findField(QStringLiteral("codigo"));
    return codigo && !codigo->isNull() && codigo->asInteger() == 1;
}

void SincronizaCadastro(const QString& tabela, int, const QString& coluna, TTB& origem,
                        const CondicaoExtra& condicaoExtra)
{
    if (empresaDe(origem) == 0 || !ConfiguradoSincronizacao(origem.Connection(), coluna))
        return;
    const CondicaoConferida extra(condicaoExtra);
    std::unique_ptr<TTB> empresas = empresasDestino(origem.Connection());

    Sincronismo& s = sincronismo();
    if (!s.tabela || s.conexao != origem.Connection() ||
        tabela.compare(XUltimaTabelaSincronizada, Qt::CaseInsensitive) != 0) {
        s.tabela = std::make_unique<TTB>(QStringLiteral("TBSincronismo"));
        s.tabela->_AplicaUpdates = false;
        s.tabela->setConnection(origem.Connection());
        s.tabela->setTableName(dialeto::exigeIdentificador(tabela.trimmed()));
        s.conexao = origem.Connection();
        s.chaves.clear();
        for (const QString& campo :
             origem.IndicePrimario().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!campo.trimmed().isEmpty())
                s.chaves << campo.trimmed();
        XUltimaTabelaSincronizada = tabela;
    }
    TTB& destino = *s.tabela;
    struct Fecha {
        TTB& a;
        TTB& b;
        ~Fecha()
        {
            try {
                a.close();
                b.close();
            } catch (...) {
            }
        }
    } fecha{destino, *empresas};

    for (empresas->first(); !empresas->eof(); empresas->next()) {
        const int empresa = empresas->fieldByName(QStringLiteral("codigo")).asInteger();
        QString condicao = QStringLiteral("cod_empresa = ") + destino.ParametroCondicao(empresa);
        for (int i = 1; i < s.chaves.size(); ++i)
            condicao += QStringLiteral(" and ") + s.chaves.at(i) + QStringLiteral(" = ") +
                        destino.ParametroCondicao(origem.fieldByName(s.chaves.at(i)).value());
        condicao += extra.trecho(destino);
        gravaCopia(origem, destino, condicao, empresa);
    }
}

void SincronizaCadastroComCodigoString(const QString& tabela, const QString& codigo,
                                       const QString& coluna, TTB& origem, const QVariant& valor,
                                       const QString& campo, const QString& condicao)
{
    if (empresaDe(origem) == 0 || !ConfiguradoSincronizacao(origem.Connection(), coluna))
        return;
    const bool comValor = temValor(valor);
    if (comValor && campo.trimmed().isEmpty())
        throw Exception(QStringLiteral("Erro na chamada da função de sincronismo") + tabela);
    const CondicaoConferida extra(
        CondicaoExtra(condicao, comValor ? CamposValores{{campo, valor}} : CamposValores{}));
    std::unique_ptr<TTB> empresas = empresasDestino(origem.Connection());
    TTB destino;
    destino._AplicaUpdates = false;
    destino.setConnection(origem.Connection());
    destino.setTableName(dialeto::exigeIdentificador(tabela.trimmed()));

    for (empresas->first(); !empresas->eof(); empresas->next()) {
        const int empresa = empresas->fieldByName(QStringLiteral("codigo")).asInteger();
        const QString naEmpresa =
            QStringLiteral("cod_empresa = ") + destino.ParametroCondicao(empresa);
        QString filtro;
        if (!extra.texto.isEmpty())
            filtro = QLatin1Char('(') + naEmpresa + QLatin1Char(')') + extra.trecho(destino);
        else if (comValor)
            filtro = naEmpresa + QStringLiteral(" and ") +
                     dialeto::exigeIdentificador(origem.AutoIncremento.trimmed()) +
                     QStringLiteral(" = ") + destino.ParametroCondicao(codigo) +
                     extra.trecho(destino);
        else
            filtro = QLatin1Char('(') + naEmpresa + QStringLiteral(") and (") +
                     dialeto::exigeIdentificador(origem.AutoIncremento.trimmed()) +
                     QStringLiteral(" = ") + destino.ParametroCondicao(codigo.trimmed()) +
                     QLatin1Char(')');
        gravaCopia(origem, destino, filtro, empresa);
    }
    destino.close();
    empresas->close();
}

void SincronizaExcluir(TTB& origem, const QString& tabela, const QString& campoChave,
                       const QVariant& valor, const QString& coluna,
                       const CondicaoExtra& condicaoExtra, int empresa, bool verificaPrincipal)
{
    if (!valor.isValid() || valor.isNull())
        throw Exception(QStringLiteral("Erro na chamada da função de sincronismo") + tabela);
    if (!ConfiguradoSincronizacao(origem.Connection(), coluna))
        return;
    if (verificaPrincipal && !ValidaSincronizacao(origem, coluna))
        return;
    QString sql = QStringLiteral("Delete from ") + dialeto::exigeIdentificador(tabela.trimmed()) +
                  QStringLiteral(" where ") + dialeto::exigeIdentificador(campoChave.trimmed()) +
                  QStringLiteral(" = :pVALOR and not(cod_empresa = %1) ").arg(empresa);
    QList<std::pair<QString, QVariant>> valores{{QStringLiteral("pVALOR"), valor}};
    sql += CondicaoConferida(condicaoExtra).trecho([&](const QVariant& valorExtra) {
        const QString parametro = QStringLiteral("pEXTRA%1").arg(valores.size());
        valores.append({parametro, valorExtra});
        return QLatin1Char(':') + parametro;
    });
    executaComValores(origem.Connection(), sql, valores);
}

void SincronizaExcluirComCodigoString(TTB& origem, const QString& tabela, const QString& coluna,
                                      const QString& codigo)
{
    if (!ValidaSincronizacao(origem, coluna))
        return;
    executaComValores(origem.Connection(),
                      QStringLiteral("Delete from ") +
                          dialeto::exigeIdentificador(tabela.trimmed()) +
                          QStringLiteral(" Where Codigo = :pVALOR"),
                      {{QStringLiteral("pVALOR"), codigo}});
}

void MsgErroSincronizacao(TTB& origem)
{
    TZOLQuery consulta(origem.Connection());
    consulta.setSql(QStringLiteral("select nome from tempresa where codigo = 1"));
    consulta.open();
    const QString nome =
        consulta.isEmpty() ? QString() : consulta.fieldByName(QStringLiteral("nome")).asString();
    MsgInfo(QStringLiteral(
                "Para inclusão, alteração ou exclusão desse cadastro favor alterar para empresa ") +
                nome,
            396, 860);
}

void CarregaEmpresas(TQEPConnection* conexao, platform::ClientDataSet& selecao,
                     platform::DataSet& empresaAtual)
{
    TZOLQuery consulta(conexao);
    consulta.setSql(QStringLiteral("select tempresa.codigo, tempresa.nome from tempresa"));
    consulta.open();
    const int atual = empresaAtual.fieldByName(QStringLiteral("codigo")).asInteger();
    selecao.close();
    selecao.createDataSet();
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        const int codigo = consulta.fieldByName(QStringLiteral("codigo")).asInteger();
        selecao.append();
        selecao.fieldByName(QStringLiteral("selecao")).setAsInteger(codigo == atual ? 1 : 0);
        selecao.fieldByName(QStringLiteral("codigo")).setAsInteger(codigo);
        selecao.fieldByName(QStringLiteral("nome"))
            .setAsString(consulta.fieldByName(QStringLiteral("nome")).asString());
        selecao.post();
    }
    selecao.first();
}

void SelecionaEmpresa(platform::DataSet& selecao, platform::DataSet& empresaAtual)
{
    selecao.edit();
    platform::Field& marcada = selecao.fieldByName(QStringLiteral("selecao"));
    if (marcada.asInteger() == 0)
        marcada.setAsInteger(1);
    else
        marcada.setAsInteger(selecao.fieldByName(QStringLiteral("codigo")).asInteger() ==
                                     empresaAtual.fieldByName(QStringLiteral("codigo")).asInteger()
                                 ? 1
                                 : 0);
    selecao.post();
}

QString EmpresasAgrupadas(platform::DataSet& selecao)
{
    const platform::Bookmark posicao = selecao.bookmark();
    QStringList codigos;
    selecao.disableControls();
    for (selecao.first(); !selecao.eof(); selecao.next())
        if (selecao.fieldByName(QStringLiteral("selecao")).asInteger() == 1)
            codigos << selecao.fieldByName(QStringLiteral("CODIGO")).asString();
    if (selecao.bookmarkValid(posicao))
        selecao.gotoBookmark(posicao);
    selecao.enableControls();
    return codigos.join(QLatin1Char(','));
}

void LiberaTabelaSincronismo()
{
    sincronismo() = {};
    XUltimaTabelaSincronizada.clear();
}

}  // namespace zol
