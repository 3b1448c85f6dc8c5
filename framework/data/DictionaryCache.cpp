#include "framework/data/DictionaryCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>
#include <unistd.h>

#include "framework/library/Exception.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

const QByteArray kMarca = QByteArrayLiteral("ZOLDIC\r\n");
constexpr quint32 kVersaoFormato = 1;
constexpr qint64 kTamanhoMaximo = qint64(1) << 31;
constexpr int kTamanhoChecksum = 32;

// ---------------------------------------------------------------- writing

class Escrita {
public:
    void u8(quint8 v) { dados_.append(char(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        dados_.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void u64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        dados_.append(b, 8);
    }
    void logico(bool v) { u8(v ? 1 : 0); }
    void texto(const QString& t)
    {
        u32(quint32(t.size()));
        for (const QChar c : t) {
            char b[2];
            qToLittleEndian(quint16(c.unicode()), b);
            dados_.append(b, 2);
        }
    }
    QByteArray& dados() { return dados_; }

private:
    QByteArray dados_;
};

void escreve(Escrita& e, const TSatrib& c)
{
    e.texto(c.Campo);
    e.texto(c.Descricao);
    e.texto(c.Tipo);
    e.i32(c.Tamanho);
    e.logico(c.Chave);
    e.texto(c.Mascara);
    e.logico(c.VisivelNaPesquisa);
    e.texto(c.TipoControle);
    e.texto(c.PropriedadeControle);
    e.u32(quint32(c.ValoresLista.size()));
    for (const TSListaLookup& v : c.ValoresLista) {
        e.texto(v.Texto);
        e.texto(v.Valor);
    }
    e.i32(c.Incremento);
    e.texto(c.ValorPadrao);
    e.logico(c.SomenteLeitura);
    e.logico(c.Obrigatorio);
    e.logico(c.Visivel);
    e.texto(c.TabelaLookup);
    e.texto(c.RetornoCampoLookup);
    e.i32(c.SequenciaPesquisa);
    e.logico(c.LookupRecebeAtualizacao);
    e.texto(c.referencia1);
    e.texto(c.referencia2);
    e.texto(c.hint);
    e.i32(c.Precisao_decimal);
    e.u32(quint32(c.CamposLookup.size()));
    for (const TSLookupSAtrib& l : c.CamposLookup) {
        e.texto(l.CampoPai);
        e.texto(l.CampoFilho);
    }
    e.logico(c.NaoSincronizar);
    e.logico(c.CampoDescritivo);
    e.logico(c.BloquearDuplicacao);
    e.texto(c.DisplayAbreviado);
}

void escreve(Escrita& e, const TSTabela& t)
{
    e.texto(t.NomeTabela);
    e.i32(t.Versao);
    e.logico(t.PesquisaAvancada);
    e.texto(t.TabelaPai);
    e.logico(t.Descricao);
    e.u32(quint32(t.Campos.size()));
    for (const TSatrib& c : t.Campos)
        escreve(e, c);
    e.texto(t.IndicePrimario);
    e.u32(quint32(t.RelacionamentoTabelaPai.size()));
    for (const TSRelacionaTabelaPai& r : t.RelacionamentoTabelaPai) {
        e.texto(r.CampoPai);
        e.texto(r.CampoFilho);
    }
    e.logico(t.Sincronizar);
    e.texto(t.CampoConfigSincronismo);
    e.logico(t.PermiteAgendamento);
    e.texto(t.COD_MODULO);
    e.texto(t.Descricao_Tabela);
}

// ---------------------------------------------------------------- reading

// Reads what Escrita wrote; any read past the end or any impossible value marks the
// reading as failed, and from then on everything reads as empty.
class Leitura {
public:
    Leitura(const char* dados, qsizetype tamanho) : p_(dados), fim_(dados + tamanho) {}
    bool falhou() const { return falhou_; }
    bool noFim() const { return p_ == fim_; }
    qsizetype restante() const { return fim_ - p_; }

    quint8 u8()
    {
        if (!tem(1))
            return 0;
        return quint8(*p_++);
    }
    quint32 u32()
    {
        if (!tem(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(p_);
        p_ += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    quint64 u64()
    {
        if (!tem(8))
            return 0;
        const quint64 v = qFromLittleEndian<quint64>(p_);
        p_ += 8;
        return v;
    }
    bool logico()
    {
        const quint8 v = u8();
        if (v > 1)
            falhou_ = true;
        return v == 1;
    }
    QString texto()
    {
        const quint32 n = u32();
        if (n == 0 || !tem(qsizetype(n) * 2))
            return {};
        QString t(qsizetype(n), Qt::Uninitialized);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(t.data(), p_, size_t(n) * 2);
        } else {
            for (quint32 i = 0; i < n; ++i)
                t[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(p_ + 2 * i));
        }
        p_ += qsizetype(n) * 2;
        return t;
    }
    // A count of items that take at least `minimo` bytes each: it cannot exceed what is left.
    quint32 contagem(qsizetype minimo)
    {
        const quint32 n = u32();
        if (qsizetype(n) > (fim_ - p_) / minimo) {
            falhou_ = true;
            return 0;
        }
        return n;
    }

private:
    bool tem(qsizetype n)
    {
        if (falhou_ || fim_ - p_ < n) {
            falhou_ = true;
            return false;
        }
        return true;
    }

    const char* p_;
    const char* fim_;
    bool falhou_ = false;
};

void le(Leitura& l, TSatrib& c)
{
    c.Campo = l.texto();
    c.Descricao = l.texto();
    c.Tipo = l.texto();
    c.Tamanho = l.i32();
    c.Chave = l.logico();
    c.Mascara = l.texto();
    c.VisivelNaPesquisa = l.logico();
    c.TipoControle = l.texto();
    c.PropriedadeControle = l.texto();
    c.ValoresLista.resize(l.contagem(8));
    for (TSListaLookup& v : c.ValoresLista) {
        v.Texto = l.texto();
        v.Valor = l.texto();
    }
    c.Incremento = l.i32();
    c.ValorPadrao = l.texto();
    c.SomenteLeitura = l.logico();
    c.Obrigatorio = l.logico();
    c.Visivel = l.logico();
    c.TabelaLookup = l.texto();
    c.RetornoCampoLookup = l.texto();
    c.SequenciaPesquisa = l.i32();
    c.LookupRecebeAtualizacao = l.logico();
    c.referencia1 = l.texto();
    c.referencia2 = l.texto();
    c.hint = l.texto();
    c.Precisao_decimal = l.i32();
    c.CamposLookup.resize(l.contagem(8));
    for (TSLookupSAtrib& k : c.CamposLookup) {
        k.CampoPai = l.texto();
        k.CampoFilho = l.texto();
    }
    c.NaoSincronizar = l.logico();
    c.CampoDescritivo = l.logico();
    c.BloquearDuplicacao = l.logico();
    c.DisplayAbreviado = l.texto();
}

void le(Leitura& l, TSTabela& t)
{
    t.NomeTabela = l.texto();
    t.Versao = l.i32();
    t.PesquisaAvancada = l.logico();
    t.TabelaPai = l.texto();
    t.Descricao = l.logico();
    t.Campos.resize(l.contagem(60));
    for (TSatrib& c : t.Campos) {
        le(l, c);
        if (l.falhou())
            return;
    }
    t.IndicePrimario = l.texto();
    t.RelacionamentoTabelaPai.resize(l.contagem(8));
    for (TSRelacionaTabelaPai& r : t.RelacionamentoTabelaPai) {
        r.CampoPai = l.texto();
        r.CampoFilho = l.texto();
    }
    t.Sincronizar = l.logico();
    t.CampoConfigSincronismo = l.texto();
    t.PermiteAgendamento = l.logico();
    t.COD_MODULO = l.texto();
    t.Descricao_Tabela = l.texto();
}

bool pastaGravavel(const QString& pasta)
{
    const QFileInfo info(pasta);
    return info.isDir() && ::access(QFile::encodeName(pasta).constData(), W_OK) == 0;
}

}  // namespace

QString pastaCacheDicionario()
{
    const QString exe = platform::executableFolder();
    if (pastaGravavel(exe))
        return exe;
    QString pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("zol"));
    QDir().mkpath(pasta);
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return pasta + QLatin1Char('/');
}

QString nomeArquivoCacheDicionario(const QString& versao)
{
    QString nome = versao;
    for (QChar& c : nome) {
        const char16_t u = c.unicode();
        const bool aceito = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'.'
                         || u == u'_' || u == u'-';
        if (!aceito)
            c = QLatin1Char('_');
    }
    return nome + QStringLiteral(".tsg");
}

void gravaCacheDicionario(const QString& arquivo, const QString& identidade, const QString& versao,
                          const TArrayOfTabela& tabelas)
{
    Escrita conteudo;
    conteudo.u32(quint32(tabelas.size()));
    for (const TSTabela& t : tabelas)
        escreve(conteudo, t);

    Escrita e;
    e.dados() = kMarca;
    e.u32(kVersaoFormato);
    e.texto(identidade);
    e.texto(versao);
    e.u64(quint64(conteudo.dados().size()));
    e.dados() += conteudo.dados();
    e.dados() += QCryptographicHash::hash(e.dados(), QCryptographicHash::Sha256);

    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(e.dados()) != e.dados().size() || !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o cache do dicionário \"%1\": %2").arg(arquivo, file.errorString()));
}

std::optional<TArrayOfTabela> leCacheDicionario(const QString& arquivo, const QString& identidade, const QString& versao)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kTamanhoMaximo)
        return std::nullopt;
    const QByteArray dados = file.readAll();
    if (dados.size() < kMarca.size() + 4 + kTamanhoChecksum || !dados.startsWith(kMarca))
        return std::nullopt;
    const qsizetype corpo = dados.size() - kTamanhoChecksum;
    if (QCryptographicHash::hash(QByteArrayView(dados.constData(), corpo), QCryptographicHash::Sha256)
        != QByteArrayView(dados.constData() + corpo, kTamanhoChecksum))
        return std::nullopt;

    Leitura l(dados.constData() + kMarca.size(), corpo - kMarca.size());
    if (l.u32() != kVersaoFormato || l.texto() != identidade || l.texto() != versao)
        return std::nullopt;
    if (l.u64() != quint64(l.restante()) || l.falhou())
        return std::nullopt;
    TArrayOfTabela tabelas(l.contagem(40));
    for (TSTabela& t : tabelas) {
        le(l, t);
        if (l.falhou())
            return std::nullopt;
    }
    if (l.falhou() || !l.noFim())
        return std::nullopt;
    return tabelas;
}

void removeOutrosCachesDicionario(const QString& pasta, const QString& manter)
{
    const QString mantido = QFileInfo(manter).absoluteFilePath();
    const QDir dir(pasta);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.tsg")}, QDir::Files | QDir::Hidden))
        if (info.absoluteFilePath() != mantido)
            QFile::remove(info.absoluteFilePath());
}

}  // namespace zol
