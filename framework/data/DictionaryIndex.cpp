#include "framework/data/DictionaryIndex.h"

#include <QString>
#include <cstdint>
#include <vector>

#include "framework/library/Globals.h"

namespace zol {
namespace {

inline char16_t dobra(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

std::uint32_t hashNome(QStringView nome, std::uint32_t semente)
{
    std::uint32_t h = 2166136261u ^ semente;
    for (const QChar c : nome) {
        h ^= dobra(c.unicode());
        h *= 16777619u;
    }
    return h ^ (h >> 15);
}

bool iguais(const QString& nome, QStringView outro)
{
    if (nome.size() != outro.size())
        return false;
    const char16_t* a = reinterpret_cast<const char16_t*>(nome.constData());
    const char16_t* b = reinterpret_cast<const char16_t*>(outro.data());
    for (qsizetype i = 0; i < outro.size(); ++i)
        if (a[i] != b[i] && dobra(a[i]) != dobra(b[i]))
            return false;
    return true;
}

struct SlotTabela {
    std::uint32_t hash = 0;
    std::int32_t tabela = -1;
};

struct SlotCampo {
    std::uint32_t hash = 0;
    std::int32_t tabela = -1;
    std::int32_t campo = -1;
};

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

struct Indice {
    bool valido = false;
    Impressao impressao;
    std::vector<SlotTabela> tabelas;
    std::vector<SlotCampo> campos;
    size_t mascaraTabelas = 0;
    size_t mascaraCampos = 0;

    void constroi()
    {
        impressao = impressaoAtual();
        tabelas.assign(capacidadePara(XTabelasSistema.size()), {});
        mascaraTabelas = tabelas.size() - 1;
        size_t totalCampos = 0;
        for (const TSTabela& t : XTabelasSistema)
            totalCampos += t.Campos.size();
        campos.assign(capacidadePara(totalCampos), {});
        mascaraCampos = campos.size() - 1;
        for (size_t t = 0; t < XTabelasSistema.size(); ++t) {
            const TSTabela& tabela = XTabelasSistema[t];
            // The first table of a name wins, as a scan from the start would find it.
            if (procuraTabela(tabela.NomeTabela) < 0) {
                const std::uint32_t h = hashNome(tabela.NomeTabela, 0);
                size_t i = h & mascaraTabelas;
                while (tabelas[i].tabela >= 0)
                    i = (i + 1) & mascaraTabelas;
                tabelas[i] = {h, std::int32_t(t)};
            }
            for (size_t c = 0; c < tabela.Campos.size(); ++c) {
                if (procuraCampo(int(t), tabela.Campos[c].Campo) >= 0)
                    continue;
                const std::uint32_t h = hashNome(tabela.Campos[c].Campo, std::uint32_t(t) * 2654435761u);
                size_t i = h & mascaraCampos;
                while (campos[i].tabela >= 0)
                    i = (i + 1) & mascaraCampos;
                campos[i] = {h, std::int32_t(t), std::int32_t(c)};
            }
        }
        valido = true;
    }

    int procuraTabela(QStringView nome) const
    {
        const std::uint32_t h = hashNome(nome, 0);
        for (size_t i = h & mascaraTabelas; tabelas[i].tabela >= 0; i = (i + 1) & mascaraTabelas) {
            const SlotTabela& s = tabelas[i];
            if (s.hash == h && size_t(s.tabela) < XTabelasSistema.size()
                && iguais(XTabelasSistema[size_t(s.tabela)].NomeTabela, nome))
                return s.tabela;
        }
        return -1;
    }

    int procuraCampo(int tabela, QStringView nome) const
    {
        const std::uint32_t h = hashNome(nome, std::uint32_t(tabela) * 2654435761u);
        const auto& lista = XTabelasSistema[size_t(tabela)].Campos;
        for (size_t i = h & mascaraCampos; campos[i].tabela >= 0; i = (i + 1) & mascaraCampos) {
            const SlotCampo& s = campos[i];
            if (s.hash == h && s.tabela == tabela && size_t(s.campo) < lista.size()
                && iguais(lista[size_t(s.campo)].Campo, nome))
                return s.campo;
        }
        return -1;
    }
};

Indice& indice()
{
    static Indice i;
    return i;
}

Indice& indiceAtual()
{
    Indice& i = indice();
    if (!i.valido || !(i.impressao == impressaoAtual()))
        i.constroi();
    return i;
}

}  // namespace

int PosTabelaDicionario(QStringView nomeTabela)
{
    return indiceAtual().procuraTabela(nomeTabela);
}

int PosCampoDicionario(QStringView nomeTabela, QStringView nomeCampo, int& indexTabela)
{
    indexTabela = -1;
    const Indice& i = indiceAtual();
    const int tabela = i.procuraTabela(nomeTabela);
    if (tabela < 0)
        return -1;
    const int campo = i.procuraCampo(tabela, nomeCampo);
    if (campo >= 0)
        indexTabela = tabela;
    return campo;
}

void ReindexaDicionario()
{
    indice().valido = false;
}

}  // namespace zol
