/*
 * Turns the dictionary's tables into one binary file and back. The writer lays down a mark, a
 * format number, the identity, the version, the content's length, the content and a SHA-256 of
 * everything before it. Escrita and Leitura offer the same calls, and campos and dadosTabela run
 * over either one, which keeps both directions in step. Reading checks the mark and checksum
 * before it parses, then format, identity and version before it builds tables; a failed check
 * gives an empty optional, whereas a failed write throws.
 */
#include "framework/data/DictionaryCache.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>
#include <cstring>

#include "framework/library/Exception.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

const QByteArray kMarca = QByteArrayLiteral("ZOLDIC\r\n");
// The file holds no field names or tags, so a change to the order, type or number of fields in
// campos or dadosTabela needs a new number here; otherwise an earlier file would pass its checksum
// and be read into the wrong fields.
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
    // A count of UTF-16 units, then two bytes per unit: "São" takes 4 + 3 * 2 = 10 bytes. Null and
    // empty strings both become a count of 0.
    void texto(const QString& t)
    {
        u32(quint32(t.size()));
        for (const QChar c : t) {
            char b[2];
            qToLittleEndian(quint16(c.unicode()), b);
            dados_.append(b, 2);
        }
    }
    // The unnamed argument is the minimum item size, which only Leitura::lista uses; taking it
    // here lets campos and dadosTabela make the same call on both classes.
    template <class Lista, class Item>
    void lista(const Lista& itens, qsizetype, Item item)
    {
        u32(quint32(itens.size()));
        for (const auto& i : itens)
            item(i);
    }
    QByteArray& dados() { return dados_; }

private:
    QByteArray dados_;
};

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
        // The length is checked against the bytes left before the string is allocated, so a
        // damaged count cannot ask for memory the file does not back.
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
        // Dividing what is left avoids a product that could overflow: with 600 bytes left and a
        // minimum of 60, 10 items pass and 11 fail. The reads of each item still check themselves.
        if (qsizetype(n) > (fim_ - p_) / minimo) {
            falhou_ = true;
            return 0;
        }
        return n;
    }
    // The same reads into the fields the shared field order names.
    void i32(qint32& v) { v = i32(); }
    void logico(bool& v) { v = logico(); }
    void texto(QString& t) { t = texto(); }
    // Items that take at least `minimo` bytes each; a failed read stops the list.
    template <class Lista, class Item>
    void lista(Lista& itens, qsizetype minimo, Item item)
    {
        itens.resize(contagem(minimo));
        for (auto& i : itens) {
            item(i);
            if (falhou_)
                return;
        }
    }

private:
    bool tem(qsizetype n)
    {
        // Once set, the flag makes later reads fail here without moving p_, so callers may check
        // falhou after a group of reads.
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

// ---------------------------------------------------------------- the file's field order

// Writing (Escrita, const records) and reading (Leitura) go through the one order below,
// so that the reader always takes the fields in the order the writer put them.
template <class Arquivo, class Atrib>
void campos(Arquivo& a, Atrib& c)
{
    a.texto(c.Campo);
    a.texto(c.Descricao);
    a.texto(c.Tipo);
    a.i32(c.Tamanho);
    a.logico(c.Chave);
    a.texto(c.Mascara);
    a.logico(c.VisivelNaPesquisa);
    a.texto(c.TipoControle);
    a.texto(c.PropriedadeControle);
    a.lista(c.ValoresLista, 8, [&](auto& v) {
        a.texto(v.Texto);
        a.texto(v.Valor);
    });
    a.i32(c.Incremento);
    a.texto(c.ValorPadrao);
    a.logico(c.SomenteLeitura);
    a.logico(c.Obrigatorio);
    a.logico(c.Visivel);
    a.texto(c.TabelaLookup);
    a.texto(c.RetornoCampoLookup);
    a.i32(c.SequenciaPesquisa);
    a.logico(c.LookupRecebeAtualizacao);
    a.texto(c.referencia1);
    a.texto(c.referencia2);
    a.texto(c.hint);
    a.i32(c.Precisao_decimal);
    a.lista(c.CamposLookup, 8, [&](auto& k) {
        a.texto(k.CampoPai);
        a.texto(k.CampoFilho);
    });
    a.logico(c.NaoSincronizar);
    a.logico(c.CampoDescritivo);
    a.logico(c.BloquearDuplicacao);
    a.texto(c.DisplayAbreviado);
}

template <class Arquivo, class Tabela>
void dadosTabela(Arquivo& a, Tabela& t)
{
    a.texto(t.NomeTabela);
    a.i32(t.Versao);
    a.logico(t.PesquisaAvancada);
    a.texto(t.TabelaPai);
    a.logico(t.Descricao);
    // An empty field takes 85 bytes (13 texts and 4 integers of 4 bytes, 9 flags, 2 list counts),
    // so 60 is a loose lower bound. A value above the true minimum would make the reader refuse
    // good files.
    a.lista(t.Campos, 60, [&](auto& c) { campos(a, c); });
    a.texto(t.IndicePrimario);
    a.lista(t.RelacionamentoTabelaPai, 8, [&](auto& r) {
        a.texto(r.CampoPai);
        a.texto(r.CampoFilho);
    });
    a.logico(t.Sincronizar);
    a.texto(t.CampoConfigSincronismo);
    a.logico(t.PermiteAgendamento);
    a.texto(t.COD_MODULO);
    a.texto(t.Descricao_Tabela);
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
    QString pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                        .filePath(QStringLiteral("zol"));
    QDir().mkpath(pasta);
    // Owner only, and set on each call that gets here, so a folder that already existed with wider
    // permissions is narrowed too.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return pasta + QLatin1Char('/');
}

QString nomeArquivoCacheDicionario(const QString& versao)
{
    QString nome = versao;
    for (QChar& c : nome) {
        const char16_t u = c.unicode();
        const bool aceito = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
                            (u >= u'A' && u <= u'Z') || u == u'.' || u == u'_' || u == u'-';
        if (!aceito)
            c = QLatin1Char('_');
    }
    // "3.1/b 2" gives "3.1_b_2.tsg". Different versions can share a name, as "1/2" and "1_2" do;
    // the version stored inside the file tells them apart on reading.
    return nome + QStringLiteral(".tsg");
}

void gravaCacheDicionario(const QString& arquivo, const QString& identidade, const QString& versao,
                          const TArrayOfTabela& tabelas)
{
    Escrita conteudo;
    conteudo.u32(quint32(tabelas.size()));
    for (const TSTabela& t : tabelas)
        dadosTabela(conteudo, t);

    Escrita e;
    e.dados() = kMarca;
    e.u32(kVersaoFormato);
    e.texto(identidade);
    e.texto(versao);
    e.u64(quint64(conteudo.dados().size()));
    e.dados() += conteudo.dados();
    e.dados() += QCryptographicHash::hash(e.dados(), QCryptographicHash::Sha256);

    // Until commit succeeds the old file stays in place; when a step fails, the exception leaves
    // this scope and the uncommitted data is dropped with the object.
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly) || file.write(e.dados()) != e.dados().size() ||
        !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o cache do dicionário \"%1\": %2")
                            .arg(arquivo, file.errorString()));
}

std::optional<TArrayOfTabela> leCacheDicionario(const QString& arquivo, const QString& identidade,
                                                const QString& versao)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kTamanhoMaximo)
        return std::nullopt;
    const QByteArray dados = file.readAll();
    // At least 8 + 4 + 32 = 44 bytes, which keeps the sizes computed below from going negative.
    if (dados.size() < kMarca.size() + 4 + kTamanhoChecksum || !dados.startsWith(kMarca))
        return std::nullopt;
    const qsizetype corpo = dados.size() - kTamanhoChecksum;
    if (QCryptographicHash::hash(QByteArrayView(dados.constData(), corpo),
                                 QCryptographicHash::Sha256) !=
        QByteArrayView(dados.constData() + corpo, kTamanhoChecksum))
        return std::nullopt;

    Leitura l(dados.constData() + kMarca.size(), corpo - kMarca.size());
    // Each read moves the cursor and || runs left to right, so these comparisons must stay in the
    // order the writer used.
    if (l.u32() != kVersaoFormato || l.texto() != identidade || l.texto() != versao)
        return std::nullopt;
    if (l.u64() != quint64(l.restante()) || l.falhou())
        return std::nullopt;
    // 40 is exactly an empty table: six texts, one integer, four flags and two list counts, or 24
    // + 4 + 4 + 8. Removing a field from dadosTabela means lowering it.
    TArrayOfTabela tabelas(l.contagem(40));
    for (TSTabela& t : tabelas) {
        dadosTabela(l, t);
        if (l.falhou())
            return std::nullopt;
    }
    // A refused table count leaves no tables, so the loop above never looks at the flag; bytes
    // left over after the last table are a miss too.
    if (l.falhou() || !l.noFim())
        return std::nullopt;
    return tabelas;
}

void removeOutrosCachesDicionario(const QString& pasta, const QString& manter)
{
    const QString mantido = QFileInfo(manter).absoluteFilePath();
    const QDir dir(pasta);
    // Hidden is needed for versions that start with a dot: ".5" is stored as ".5.tsg". A file that
    // cannot be removed stays, without an error.
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.tsg")}, QDir::Files | QDir::Hidden))
        if (info.absoluteFilePath() != mantido)
            QFile::remove(info.absoluteFilePath());
}

}  // namespace zol
