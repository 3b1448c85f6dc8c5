/*
 * Checks that a data dictionary written to a cache file reads back intact, that a damaged file or
 * one keyed to another database or version gives no value, and how cache files are named, placed
 * and cleared out. The cache tests share a fixture that works on one file in a temporary
 * installation. The look-up tests instead assign the global XTabelasSistema and ask TQEPConnection
 * for positions, so each of them sets that global before its first question. Both groups start
 * from the two tables of amostra(), whose order and field positions the expected numbers depend
 * on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "framework/data/DictionaryCache.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/DataTestUtil.h"

using namespace zol;

namespace {

// Table 0 is TCLIENTE with CODIGO at 0 and SITUACAO at 1; table 1 is TITENS, with a parent and no
// fields. Moving any of these changes the positions the look-up tests expect.
TArrayOfTabela amostra()
{
    TArrayOfTabela tabelas(2);
    tabelas[0].NomeTabela = "TCLIENTE";
    tabelas[0].Versao = 3;
    tabelas[0].PesquisaAvancada = true;
    tabelas[0].IndicePrimario = "COD_EMPRESA;CODIGO";
    tabelas[0].COD_MODULO = "CAD";
    tabelas[0].Descricao_Tabela = "Clientes ação";
    TSatrib codigo;
    codigo.Campo = "CODIGO";
    codigo.Tipo = "ftInteger";
    codigo.Chave = true;
    // A negative size shows that the sign survives the round trip.
    codigo.Tamanho = -7;
    TSatrib situacao;
    situacao.Campo = "SITUACAO";
    situacao.TipoControle = "Lista";
    situacao.ValoresLista = {{"Ativo", "A"}, {"Inativo", "I"}};
    situacao.TabelaLookup = "TSITUACAO";
    situacao.CamposLookup = {{"SITUACAO", "CODIGO"}};
    // 300 accented characters: more than a one-byte length could count, and not plain ASCII.
    situacao.hint = QString(300, QChar(u'é'));
    situacao.Precisao_decimal = 4;
    situacao.BloquearDuplicacao = true;
    tabelas[0].Campos = {codigo, situacao};
    tabelas[1].NomeTabela = "TITENS";
    tabelas[1].TabelaPai = "TCLIENTE";
    tabelas[1].RelacionamentoTabelaPai = {{"CODIGO", "COD_CLIENTE"}};
    return tabelas;
}

// Compares member by member, lists included and in order. A member added to TSatrib has to be
// added here too, or its loss in the cache would go unnoticed.
bool iguais(const TSatrib& a, const TSatrib& b)
{
    // The sizes are compared first because std::equal with three iterators reads as many items
    // from y as x has, and would run past a shorter y.
    auto listas = [](const auto& x, const auto& y) {
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.Texto == q.Texto && p.Valor == q.Valor;
               });
    };
    auto links = [](const auto& x, const auto& y) {
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.CampoPai == q.CampoPai && p.CampoFilho == q.CampoFilho;
               });
    };
    return a.Campo == b.Campo && a.Descricao == b.Descricao && a.Tipo == b.Tipo &&
           a.Tamanho == b.Tamanho && a.Chave == b.Chave && a.Mascara == b.Mascara &&
           a.VisivelNaPesquisa == b.VisivelNaPesquisa && a.TipoControle == b.TipoControle &&
           a.PropriedadeControle == b.PropriedadeControle &&
           listas(a.ValoresLista, b.ValoresLista) && a.Incremento == b.Incremento &&
           a.ValorPadrao == b.ValorPadrao && a.SomenteLeitura == b.SomenteLeitura &&
           a.Obrigatorio == b.Obrigatorio && a.Visivel == b.Visivel &&
           a.TabelaLookup == b.TabelaLookup && a.RetornoCampoLookup == b.RetornoCampoLookup &&
           a.SequenciaPesquisa == b.SequenciaPesquisa &&
           a.LookupRecebeAtualizacao == b.LookupRecebeAtualizacao &&
           a.referencia1 == b.referencia1 && a.referencia2 == b.referencia2 && a.hint == b.hint &&
           a.Precisao_decimal == b.Precisao_decimal && links(a.CamposLookup, b.CamposLookup) &&
           a.NaoSincronizar == b.NaoSincronizar && a.CampoDescritivo == b.CampoDescritivo &&
           a.BloquearDuplicacao == b.BloquearDuplicacao && a.DisplayAbreviado == b.DisplayAbreviado;
}

class CacheFile : public ::testing::Test {
protected:
    // The name matches the version "7" that the tests pass when writing and reading.
    QString arquivo() const { return inst.exeFolder() + "/7.tsg"; }
    QByteArray conteudo() const
    {
        QFile f(arquivo());
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QByteArray cannot do.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Replaces the whole file. The QFile closes on return, so the bytes are on disk before the
    // next read. A failed ASSERT leaves only this helper, not the test that called it.
    void substitui(const QByteArray& dados) const
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dados);
    }

    datatest::Installation inst;
};

TEST_F(CacheFile, ReadsBackExactlyWhatWasWritten)
{
    const TArrayOfTabela original = amostra();
    gravaCacheDicionario(arquivo(), "tbInterbase||/d/|a.fdb", "7", original);
    // The same database text and version as in the write; either one differing is a miss, as
    // AnyAnomalyIsAMiss shows.
    const auto lido = leCacheDicionario(arquivo(), "tbInterbase||/d/|a.fdb", "7");
    ASSERT_TRUE(lido.has_value());
    // Fatal, because the loop below indexes both tables.
    ASSERT_EQ(lido->size(), 2u);
    for (size_t t = 0; t < 2; ++t) {
        const TSTabela& a = original[t];
        const TSTabela& b = (*lido)[t];
        EXPECT_EQ(a.NomeTabela, b.NomeTabela);
        EXPECT_EQ(a.Versao, b.Versao);
        EXPECT_EQ(a.PesquisaAvancada, b.PesquisaAvancada);
        EXPECT_EQ(a.TabelaPai, b.TabelaPai);
        EXPECT_EQ(a.IndicePrimario, b.IndicePrimario);
        EXPECT_EQ(a.COD_MODULO, b.COD_MODULO);
        EXPECT_EQ(a.Descricao_Tabela, b.Descricao_Tabela);
        // Only the number of links is compared per table; the content of the one link in the
        // sample is checked after the loop.
        ASSERT_EQ(a.RelacionamentoTabelaPai.size(), b.RelacionamentoTabelaPai.size());
        ASSERT_EQ(a.Campos.size(), b.Campos.size());
        for (size_t c = 0; c < a.Campos.size(); ++c)
            EXPECT_TRUE(iguais(a.Campos[c], b.Campos[c])) << a.Campos[c].Campo.toStdString();
    }
    EXPECT_EQ((*lido)[1].RelacionamentoTabelaPai[0].CampoFilho, "COD_CLIENTE");
}

TEST_F(CacheFile, AnyAnomalyIsAMiss)
{
    gravaCacheDicionario(arquivo(), "banco A", "7", amostra());
    // The good bytes are kept so that each damaged file starts from them and not from the previous
    // damage.
    const QByteArray bom = conteudo();
    EXPECT_FALSE(leCacheDicionario(arquivo(), "banco B", "7").has_value())
        << "another database's cache";
    EXPECT_FALSE(leCacheDicionario(arquivo(), "banco A", "8").has_value()) << "another version";

    // Every single flipped byte, every cut, and a foreign file are misses, never a crash.
    for (qsizetype i = 0; i < bom.size(); i += 7) {
        QByteArray ruim = bom;
        ruim[i] = char(ruim[i] ^ 0x5A);
        substitui(ruim);
        EXPECT_FALSE(leCacheDicionario(arquivo(), "banco A", "7").has_value()) << "byte " << i;
    }
    // An empty file, one of five bytes, half of the content, and everything but the last byte.
    for (qsizetype n : {qsizetype(0), qsizetype(5), bom.size() / 2, bom.size() - 1}) {
        substitui(bom.left(n));
        EXPECT_FALSE(leCacheDicionario(arquivo(), "banco A", "7").has_value()) << "cut at " << n;
    }
    substitui(QByteArray(4096, 'x'));
    EXPECT_FALSE(leCacheDicionario(arquivo(), "banco A", "7").has_value());
    // The good bytes go back and are read again: the misses above came from the content, not from
    // something an earlier failed read left behind.
    substitui(bom);
    EXPECT_TRUE(leCacheDicionario(arquivo(), "banco A", "7").has_value());
}

// Slashes turn into underscores while dots, hyphens and letters stay, so the result holds no
// separator: "../../etc/x" gives ".._.._etc_x.tsg", a plain file name despite its dots.
TEST_F(CacheFile, NameNeverLeavesTheFolder)
{
    EXPECT_EQ(nomeArquivoCacheDicionario("12"), "12.tsg");
    EXPECT_EQ(nomeArquivoCacheDicionario(""), ".tsg");
    EXPECT_EQ(nomeArquivoCacheDicionario("../../etc/x"), ".._.._etc_x.tsg");
    EXPECT_EQ(nomeArquivoCacheDicionario("1.2-b_c"), "1.2-b_c.tsg");
}

// The executables' folder is the first choice. Once it refuses writing, the same call answers with
// the user's cache folder, which must exist by then. Both answers end in "/", so a file name can
// be appended directly.
TEST_F(CacheFile, UserCacheFolderWhenTheExecutablesCannotBeWritten)
{
    EXPECT_EQ(pastaCacheDicionario(), inst.exeFolder() + "/");
    inst.makeExeFolderUnwritable();
    EXPECT_EQ(pastaCacheDicionario(), inst.userCacheFolder() + "/");
    EXPECT_TRUE(QFileInfo(inst.userCacheFolder()).isDir());
}

TEST_F(CacheFile, OtherVersionsGo)
{
    // Opening for writing is enough to create each empty file; the temporary QFile closes it at
    // once. ".tsg" is the name an empty version gets.
    for (const char* nome : {"5.tsg", "6.tsg", ".tsg", "7.tsg", "nota.txt"})
        QFile(inst.exeFolder() + "/" + nome).open(QIODevice::WriteOnly);
    QDir(inst.exeFolder()).mkpath("sub");
    // A cache in a subfolder must survive: the removal does not descend.
    QFile(inst.exeFolder() + "/sub/4.tsg").open(QIODevice::WriteOnly);
    removeOutrosCachesDicionario(inst.exeFolder() + "/", arquivo());
    // QDir::Hidden is needed because ".tsg" begins with a dot and is hidden on Unix; without it a
    // leftover would not show in the list.
    EXPECT_EQ(QDir(inst.exeFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"7.tsg", "nota.txt"}));
    EXPECT_TRUE(QFile::exists(inst.exeFolder() + "/sub/4.tsg"));
}

TEST(DictionaryLookup, ByNameWithoutRegardToCase)
{
    datatest::Installation inst;
    XTabelasSistema = amostra();
    // 99 is neither a valid position here nor the -1 of a miss, so the checks below prove that the
    // call wrote the table's position.
    int tabela = 99;
    EXPECT_EQ(TQEPConnection::PosTabela("tcliente"), 0);
    EXPECT_EQ(TQEPConnection::PosTabela("TItens"), 1);
    EXPECT_EQ(TQEPConnection::PosCampo("tcliente", "situacao", tabela), 1);
    EXPECT_EQ(tabela, 0);
    // The table exists, the field does not.
    EXPECT_EQ(TQEPConnection::PosCampo("TCLIENTE", "NOME", tabela), -1);
    // The output is -1 although TCLIENTE exists: it gives a table only when the field is found as
    // well.
    EXPECT_EQ(tabela, -1);
    EXPECT_EQ(TQEPConnection::PosCampo("TNADA", "CODIGO", tabela), -1);
    EXPECT_EQ(tabela, -1);
    // Names are not trimmed; a trailing space makes another name.
    EXPECT_EQ(TQEPConnection::PosTabela("TCLIENTE "), -1);
    // Only ASCII letters fold.
    XTabelasSistema[1].NomeTabela = "TAÇÃO";
    ReindexaDicionario();
    // T, A and O fold, while Ç and Ã already match exactly. In the next line the small ç differs
    // from Ç and is not folded, so the name is not found.
    EXPECT_EQ(TQEPConnection::PosTabela("taÇÃo"), 1);
    EXPECT_EQ(TQEPConnection::PosTabela("taçÃo"), -1);
}

TEST(DictionaryLookup, FirstOfDuplicatesAndAReplacedArray)
{
    datatest::Installation inst;
    TArrayOfTabela tabelas = amostra();
    tabelas.push_back(tabelas[0]);
    // The second TCLIENTE, at 2, has no fields. If it were the one chosen, CODIGO would give -1
    // instead of 0.
    tabelas[2].Campos.clear();
    // CODIGO now stands at 0 and at 2 in the first table; the first one must answer.
    tabelas[0].Campos.push_back(tabelas[0].Campos[0]);
    XTabelasSistema = tabelas;
    EXPECT_EQ(TQEPConnection::PosTabela("TCLIENTE"), 0);
    EXPECT_EQ(TQEPConnection::PosCampo("TCLIENTE", "CODIGO"), 0);

    // Another dictionary of the same size assigned over it: the look-ups follow.
    TArrayOfTabela outra = amostra();
    outra.push_back(outra[0]);
    // The copy at 2 was made before this renaming, so the array is TFORNECEDOR, TITENS, TCLIENTE.
    // It still has three tables, but TCLIENTE has moved from 0 to 2.
    outra[0].NomeTabela = "TFORNECEDOR";
    XTabelasSistema = outra;
    EXPECT_EQ(TQEPConnection::PosTabela("TCLIENTE"), 2);
    EXPECT_EQ(TQEPConnection::PosTabela("TFORNECEDOR"), 0);
    XTabelasSistema.clear();
    EXPECT_EQ(TQEPConnection::PosTabela("TFORNECEDOR"), -1);
}

// Hosts and scripts change the dictionary in place, never telling the index: the answers
// come from what the array holds at the moment of the question.
TEST(DictionaryLookup, ChangesInPlaceAreAnsweredFromTheNewContent)
{
    datatest::Installation inst;
    XTabelasSistema = amostra();
    int tabela = -1;
    // Asked before the changes, so that an answer from the old content exists and could wrongly be
    // reused.
    ASSERT_EQ(TQEPConnection::PosCampo("TCLIENTE", "SITUACAO", tabela), 1);

    // Same size, same first and last names: a field renamed in the middle.
    TSatrib nome;
    nome.Campo = "NOME";
    // The insertion moves SITUACAO from 1 to 2, where it becomes ESTADO; erasing position 1 brings
    // it back. The table again has two fields, with ESTADO at 1.
    XTabelasSistema[0].Campos.insert(XTabelasSistema[0].Campos.begin() + 1, nome);
    XTabelasSistema[0].Campos[2].Campo = "ESTADO";
    XTabelasSistema[0].Campos.erase(XTabelasSistema[0].Campos.begin() + 1);
    EXPECT_EQ(TQEPConnection::PosCampo("TCLIENTE", "SITUACAO", tabela), -1);
    EXPECT_EQ(tabela, -1);
    EXPECT_EQ(TQEPConnection::PosCampo("TCLIENTE", "ESTADO", tabela), 1);
    EXPECT_EQ(tabela, 0);

    // Each change in turn, then a table and a field asked for: where they are now (-1 when
    // absent; no field asked when the name is empty).
    const struct {
        const char* caso;
        std::function<void(TArrayOfTabela&)> muda;
        const char* tabela;
        const char* campo;
        int posTabela;
        int posCampo;
    } casos[] = {
        {"field added", [](TArrayOfTabela& d) { d[0].Campos.push_back({.Campo = "LIMITE"}); },
         "TCLIENTE", "LIMITE", 0, 2},
        {"field removed", [](TArrayOfTabela& d) { d[0].Campos.pop_back(); }, "TCLIENTE", "LIMITE",
         0, -1},
        {"fields swapped", [](TArrayOfTabela& d) { std::swap(d[0].Campos[0], d[0].Campos[1]); },
         "TCLIENTE", "CODIGO", 0, 1},
        {"table renamed", [](TArrayOfTabela& d) { d[1].NomeTabela = "TPEDIDO"; }, "TPEDIDO", "", 1,
         -1},
        {"its old name is gone", [](TArrayOfTabela&) {}, "TITENS", "", -1, -1},
        {"table added",
         [](TArrayOfTabela& d) {
             d.push_back(d[0]);
             d.back().NomeTabela = "TNOVA";
         },
         "TNOVA", "ESTADO", 2, 0},
        {"first table removed", [](TArrayOfTabela& d) { d.erase(d.begin()); }, "TNOVA", "CODIGO", 1,
         1},
    };
    for (const auto& c : casos) {
        c.muda(XTabelasSistema);
        EXPECT_EQ(TQEPConnection::PosTabela(c.tabela), c.posTabela) << c.caso;
        if (QByteArray(c.campo).isEmpty())
            continue;
        EXPECT_EQ(TQEPConnection::PosCampo(c.tabela, c.campo, tabela), c.posCampo) << c.caso;
        // A field that is not found resets the table too: "field removed" finds TCLIENTE at 0 but
        // expects -1 here.
        EXPECT_EQ(tabela, c.posCampo >= 0 ? c.posTabela : -1) << c.caso;
    }
}

}  // namespace
