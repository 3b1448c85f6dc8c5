#include <QFileInfo>
#include <QtDebug>

#include "framework/data/DictionaryCache.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/data/DictionaryLoader.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Globals.h"

namespace zol {

void TQEPConnection::CarregarTabelasSistema()
{
    if (!XTabelasSistema.empty())
        return;
    carregaDicionario();
}

void TQEPConnection::AtualizaSAtrib()
{
    carregaDicionario();
}

// The new dictionary is built aside and takes the place of the old one only when it is
// whole: a load that fails half-way leaves the screens the dictionary they had. Its names
// are taken as stored; each is checked where a statement is built from it
// (DictionaryNames.h), so that one odd name fails only the statements that use it.
void TQEPConnection::carregaDicionario()
{
    const QVariant valorVersao = valorUnico(QStringLiteral("select versao from SISTEMA"));
    const QString versao =
        valorVersao.isValid() && !valorVersao.isNull() ? valorVersao.toString() : QString();
    const QString pasta = pastaCacheDicionario();
    const QString arquivo = pasta + nomeArquivoCacheDicionario(versao);
    const QString identidade = identidadeBanco();

    if (QFileInfo::exists(arquivo)) {
        try {
            if (std::optional<TArrayOfTabela> tabelas =
                    leCacheDicionario(arquivo, identidade, versao)) {
                TCamposLookupGeral lookups;
                const bool vieram = leCamposLookupGeral(*this, lookups);
                XTabelasSistema.swap(*tabelas);
                if (vieram)
                    CamposLookupGeral.swap(lookups);
                ReindexaDicionario();
                return;
            }
        } catch (const std::exception& erro) {
            qWarning().noquote() << "Cache do dicionário não usado:" << erro.what();
        }
    }

    TCamposLookupGeral lookups;
    TArrayOfTabela tabelas = carregaDicionarioDoBanco(*this, lookups);
    XTabelasSistema.swap(tabelas);
    CamposLookupGeral.swap(lookups);
    ReindexaDicionario();

    // The dictionary is whole already; a cache that cannot be written costs the next
    // start-up a slower load, not this connection.
    try {
        gravaCacheDicionario(arquivo, identidade, versao, XTabelasSistema);
        removeOutrosCachesDicionario(pasta, arquivo);
    } catch (const std::exception& erro) {
        qWarning().noquote() << erro.what();
    }
}

int TQEPConnection::PosTabela(const QString& PNome)
{
    return PosTabelaDicionario(PNome);
}

int TQEPConnection::PosCampo(const QString& pNomeTabela, const QString& pNomeCampo,
                             int& IndexTabela)
{
    return PosCampoDicionario(pNomeTabela, pNomeCampo, IndexTabela);
}

int TQEPConnection::PosCampo(const QString& pNomeTabela, const QString& pNomeCampo)
{
    int indexTabela = -1;
    return PosCampoDicionario(pNomeTabela, pNomeCampo, indexTabela);
}

}  // namespace zol
