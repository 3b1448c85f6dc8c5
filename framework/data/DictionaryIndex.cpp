#include "framework/data/DictionaryIndex.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/library/Globals.h"

namespace zol {
namespace {

// Names are kept upper-cased (ASCII letters only) in one contiguous block, and the hash
// tables point into it: a look-up touches one slot and one record, wherever the
// dictionary's own strings lie in memory.

inline char16_t dobra(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Four folded characters per multiplication: the hash is not a chain of one step per
// character, which is what a look-up would otherwise spend its time on.
std::uint64_t hashNome(QStringView nome, std::uint64_t h)
{
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    const char16_t* p = reinterpret_cast<const char16_t*>(nome.data());
    const qsizetype n = nome.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint64_t w = std::uint64_t(dobra(p[i])) | std::uint64_t(dobra(p[i + 1])) << 16 |
                                std::uint64_t(dobra(p[i + 2])) << 32 |
                                std::uint64_t(dobra(p[i + 3])) << 48;
        h = (h ^ w) * k;
    }
    std::uint64_t w = 0;
    for (int desloc = 0; i < n; ++i, desloc += 16)
        w |= std::uint64_t(dobra(p[i])) << desloc;
    return (h ^ w ^ std::uint64_t(n) << 58) * k;
}

// A multiplication leaves the low bits poorly mixed, and the low bits pick the slot.
inline std::uint32_t final(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return std::uint32_t(h);
}

std::uint32_t hashTabela(QStringView tabela)
{
    return final(hashNome(tabela, 0x243F6A8885A308D3ull));
}

std::uint32_t hashCampo(QStringView tabela, QStringView campo)
{
    return final(hashNome(campo, hashNome(tabela, 0x13198A2E03707344ull)));
}

bool igual(const char16_t* guardado, QStringView nome)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(nome.data());
    for (qsizetype i = 0; i < nome.size(); ++i)
        if (guardado[i] != dobra(p[i]))
            return false;
    return true;
}

struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t registro = 0;  // offset in the block + 1; 0 is an empty slot
};

// A record of the block: the table and field indexes, the name lengths, then the names.
struct Registro {
    std::int32_t tabela;
    std::int32_t campo;
    std::uint16_t tamanhoTabela;
    std::uint16_t tamanhoCampo;
};
constexpr size_t kCabecalho = sizeof(Registro) / sizeof(char16_t);

struct Impressao {
    const TSTabela* dados = nullptr;
    size_t tamanho = 0;
    const QChar* primeiro = nullptr;
    const QChar* ultimo = nullptr;
    bool operator==(const Impressao&) const = default;
};

Impressao impressaoAtual()
{
    Impressao i;
    i.dados = XTabelasSistema.data();
    i.tamanho = XTabelasSistema.size();
    if (!XTabelasSistema.empty()) {
        i.primeiro = XTabelasSistema.front().NomeTabela.constData();
        i.ultimo = XTabelasSistema.back().NomeTabela.constData();
    }
    return i;
}

size_t capacidadePara(size_t n)
{
    size_t c = 16;
    while (c < 2 * n)
        c <<= 1;
    return c;
}

class Indice {
public:
    bool valido = false;
    Impressao impressao;

    void constroi()
    {
        impressao = impressaoAtual();
        bloco_.clear();
        size_t totalCampos = 0;
        for (const TSTabela& t : XTabelasSistema)
            totalCampos += t.Campos.size();
        tabelas_.assign(capacidadePara(XTabelasSistema.size()), {});
        campos_.assign(capacidadePara(totalCampos), {});
        mascaraTabelas_ = tabelas_.size() - 1;
        mascaraCampos_ = campos_.size() - 1;
        for (size_t t = 0; t < XTabelasSistema.size(); ++t) {
            const TSTabela& tabela = XTabelasSistema[t];
            const QString& nome = tabela.NomeTabela;
            if (nome.size() > 0xFFFF)
                continue;
            // The first table of a name wins, fields included, as a scan from the start finds it.
            if (procuraTabela(nome) >= 0)
                continue;
            insere(tabelas_, mascaraTabelas_, hashTabela(nome), int(t), -1, nome, {});
            for (size_t c = 0; c < tabela.Campos.size(); ++c) {
                const QString& campo = tabela.Campos[c].Campo;
                if (campo.size() > 0xFFFF)
                    continue;
                if (procuraCampo(nome, campo).campo < 0)
                    insere(campos_, mascaraCampos_, hashCampo(nome, campo), int(t), int(c), nome,
                           campo);
            }
        }
        valido = true;
    }

    int procuraTabela(QStringView nome) const
    {
        const std::uint32_t h = hashTabela(nome);
        for (size_t i = h & mascaraTabelas_; tabelas_[i].registro; i = (i + 1) & mascaraTabelas_) {
            if (tabelas_[i].hash != h)
                continue;
            const Registro* r = registro(tabelas_[i].registro);
            if (r->tamanhoTabela == nome.size() && igual(nomes(r), nome))
                return r->tabela;
        }
        return -1;
    }

    struct Achado {
        int tabela = -1;
        int campo = -1;
    };

    Achado procuraCampo(QStringView tabela, QStringView campo) const
    {
        const std::uint32_t h = hashCampo(tabela, campo);
        for (size_t i = h & mascaraCampos_; campos_[i].registro; i = (i + 1) & mascaraCampos_) {
            if (campos_[i].hash != h)
                continue;
            const Registro* r = registro(campos_[i].registro);
            if (r->tamanhoTabela == tabela.size() && r->tamanhoCampo == campo.size() &&
                igual(nomes(r), tabela) && igual(nomes(r) + r->tamanhoTabela, campo))
                return {r->tabela, r->campo};
        }
        return {};
    }

private:
    const Registro* registro(std::uint32_t deslocamento) const
    {
        return reinterpret_cast<const Registro*>(bloco_.data() + deslocamento - 1);
    }
    static const char16_t* nomes(const Registro* r)
    {
        return reinterpret_cast<const char16_t*>(r) + kCabecalho;
    }

    void insere(std::vector<Slot>& lista, size_t mascara, std::uint32_t h, int tabela, int campo,
                QStringView nomeTabela, QStringView nomeCampo)
    {
        const size_t inicio = bloco_.size();
        size_t tamanho = kCabecalho + size_t(nomeTabela.size() + nomeCampo.size());
        tamanho += tamanho % 2;  // the next record stays 4-byte aligned
        bloco_.resize(inicio + tamanho);
        Registro r{tabela, campo, std::uint16_t(nomeTabela.size()),
                   std::uint16_t(nomeCampo.size())};
        std::memcpy(bloco_.data() + inicio, &r, sizeof r);
        char16_t* destino = bloco_.data() + inicio + kCabecalho;
        for (const QChar c : nomeTabela)
            *destino++ = dobra(c.unicode());
        for (const QChar c : nomeCampo)
            *destino++ = dobra(c.unicode());
        size_t i = h & mascara;
        while (lista[i].registro)
            i = (i + 1) & mascara;
        lista[i] = {h, std::uint32_t(inicio + 1)};
    }

    std::vector<char16_t> bloco_;
    std::vector<Slot> tabelas_;
    std::vector<Slot> campos_;
    size_t mascaraTabelas_ = 0;
    size_t mascaraCampos_ = 0;
};

Indice& indice()
{
    static Indice i;
    return i;
}

const Indice& indiceAtual()
{
    Indice& i = indice();
    if (!i.valido || !(i.impressao == impressaoAtual()))
        i.constroi();
    return i;
}

bool mesmoNome(QStringView guardado, QStringView nome)
{
    if (guardado.size() != nome.size())
        return false;
    for (qsizetype i = 0; i < nome.size(); ++i)
        if (dobra(guardado[i].unicode()) != dobra(nome[i].unicode()))
            return false;
    return true;
}

// What a scan from the start finds; the index must answer the same.
int tabelaNaLista(QStringView nome)
{
    for (size_t t = 0; t < XTabelasSistema.size(); ++t)
        if (mesmoNome(XTabelasSistema[t].NomeTabela, nome))
            return int(t);
    return -1;
}

int campoNaTabela(const TSTabela& tabela, QStringView nome)
{
    for (size_t c = 0; c < tabela.Campos.size(); ++c)
        if (mesmoNome(tabela.Campos[c].Campo, nome))
            return int(c);
    return -1;
}

// The dictionary may be changed in place (a host or a script renames, adds or removes a
// table or a field): an answer of the index that the array no longer bears out, or a name
// the index misses that the array holds, rebuilds it.
template <typename Pergunta>
auto respondeDoConteudo(Pergunta pergunta)
{
    auto resposta = pergunta(indiceAtual());
    if (!resposta.confere) {
        indice().valido = false;
        resposta = pergunta(indiceAtual());
    }
    return resposta;
}

}  // namespace

int PosTabelaDicionario(QStringView nomeTabela)
{
    struct Resposta {
        int tabela = -1;
        bool confere = true;
    };
    return respondeDoConteudo([&](const Indice& i) {
               const int t = i.procuraTabela(nomeTabela);
               if (t < 0)
                   return Resposta{-1, tabelaNaLista(nomeTabela) < 0};
               const bool confere = t < int(XTabelasSistema.size()) &&
                                    mesmoNome(XTabelasSistema[size_t(t)].NomeTabela, nomeTabela);
               return Resposta{confere ? t : -1, confere};
           })
        .tabela;
}

int PosCampoDicionario(QStringView nomeTabela, QStringView nomeCampo, int& indexTabela)
{
    struct Resposta {
        int tabela = -1;
        int campo = -1;
        bool confere = true;
    };
    const Resposta r = respondeDoConteudo([&](const Indice& i) {
        const auto achado = i.procuraCampo(nomeTabela, nomeCampo);
        if (achado.campo < 0) {
            // A miss is true when the table is absent, or present without that field.
            const int t = i.procuraTabela(nomeTabela);
            const bool tabelaConfere = t >= 0 && t < int(XTabelasSistema.size()) &&
                                       mesmoNome(XTabelasSistema[size_t(t)].NomeTabela, nomeTabela);
            if (!tabelaConfere)
                return Resposta{-1, -1, tabelaNaLista(nomeTabela) < 0};
            return Resposta{-1, -1, campoNaTabela(XTabelasSistema[size_t(t)], nomeCampo) < 0};
        }
        const bool confere =
            achado.tabela < int(XTabelasSistema.size()) &&
            mesmoNome(XTabelasSistema[size_t(achado.tabela)].NomeTabela, nomeTabela) &&
            achado.campo < int(XTabelasSistema[size_t(achado.tabela)].Campos.size()) &&
            mesmoNome(XTabelasSistema[size_t(achado.tabela)].Campos[size_t(achado.campo)].Campo,
                      nomeCampo);
        return confere ? Resposta{achado.tabela, achado.campo, true} : Resposta{-1, -1, false};
    });
    indexTabela = r.campo >= 0 ? r.tabela : -1;
    return r.campo >= 0 ? r.campo : -1;
}

void ReindexaDicionario()
{
    indice().valido = false;
}

}  // namespace zol
