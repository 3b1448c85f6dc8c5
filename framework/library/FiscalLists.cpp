#include "framework/library/FiscalLists.h"

#include <array>
#include <utility>

#include "framework/library/Numbers.h"

namespace zol {
namespace {

using Linhas = std::initializer_list<std::pair<const char*, const char*>>;  // value, text

QStringList lista(Linhas linhas)
{
    QStringList out;
    for (const auto& [valor, texto] : linhas)
        out << QString::fromUtf8(texto) + QChar('\t') + QString::fromUtf8(valor);
    return out;
}

int codigoFrete(const QString& codigo)
{
    return static_cast<int>(TryStrToInt(codigo).value_or(10));
}

bool contemAlgum(const QString& texto, std::initializer_list<const char*> trechos)
{
    return std::any_of(trechos.begin(), trechos.end(),
                       [&](const char* trecho) { return texto.contains(QLatin1String(trecho)); });
}

}  // namespace

QStringList ListaTipoItem()
{
    return lista({
        {"00", "00 - Mercadoria para Revenda"},
        {"01", "01 - Matéria-Prima"},
        {"02", "02 - Embalagem"},
        {"03", "03 - Produto em Processo"},
        {"04", "04 - Produto Acabado"},
        {"05", "05 - Subproduto"},
        {"06", "06 - Produto Intermediário"},
        {"07", "07 - Material de Uso e Consumo"},
        {"08", "08 - Ativo Imobilizado"},
        {"09", "09 - Serviços"},
        {"10", "10 - Outros insumos"},
        {"99", "99 - Outras"},
    });
}

QStringList ListaCST_IPI()
{
    return lista({
        {"00", "00-Entrada com recuperação de crédito"},
        {"01", "01-Entrada tributada com alíquota zero"},
        {"02", "02-Entrada isenta"},
        {"03", "03-Entrada não-tributada"},
        {"04", "04-Entrada imune"},
        {"05", "05-Entrada com suspensão"},
        {"49", "49-Outras entradas"},
        {"50", "50-Saída tributada"},
        {"51", "51-Saída tributada com alíquota zero"},
        {"52", "52-Saída isenta"},
        {"53", "53-Saída não-tributada"},
        {"54", "54-Saída imune"},
        {"55", "55-Saída com suspensão"},
        {"99", "99-Outras saídas"},
    });
}

QStringList ListaCST_PIS()
{
    return lista({
        {"01",
         "01 - Operação Tributável (base de cálculo = valor da operação alíquota normal "
         "(cumulativo/não cumulativo))"},
        {"02",
         "02 - Operação Tributável (base de cálculo = valor da operação (alíquota diferenciada))"},
        {"03",
         "03 - Operação Tributável (base de cálculo = quantidade vendida x alíquota por unidade de "
         "produto)"},
        {"04", "04 - Operação Tributável (tributação monofásica (alíquota zero))"},
        {"05", "05 - Operação Tributável por Substituição Tributária"},
        {"06", "06 - Operação Tributável (alíquota zero)"},
        {"07", "07 - Operação Isenta da Contribuição"},
        {"08", "08 - Operação Sem Incidência da Contribuição"},
        {"09", "09 - Operação com Suspensão da Contribuição"},
        {"49", "49 - Outras Operações de Saída"},
        {"50",
         "50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no "
         "Mercado Interno"},
        {"51",
         "51 - Operação com Direito a Crédito – Vinculada Exclusivamente a Receita Não Tributada "
         "no Mercado Interno"},
        {"52",
         "52 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"},
        {"53",
         "53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas "
         "no Mercado Interno"},
        {"54",
         "54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno "
         "e de Exportação"},
        {"55",
         "55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado "
         "Interno e de Exportação"},
        {"56",
         "56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas "
         "no Mercado Interno, e de Exportação"},
        {"60",
         "60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita "
         "Tributada no Mercado Interno"},
        {"61",
         "61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita "
         "Não-Tributada no Mercado Interno"},
        {"62",
         "62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de "
         "Exportação"},
        {"63",
         "63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
         "Não-Tributadas no Mercado Interno"},
        {"64",
         "64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no "
         "Mercado Interno e de Exportação"},
        {"65",
         "65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no "
         "Mercado Interno e de Exportação"},
        {"66",
         "66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
         "Não-Tributadas no Mercado Interno, e de Exportação"},
        {"67", "67 - Crédito Presumido - Outras Operações"},
        {"70", "70 - Operação de Aquisição sem Direito a Crédito"},
        {"71", "71 - Operação de Aquisição com Isenção"},
        {"72", "72 - Operação de Aquisição com Suspensão"},
        {"73", "73 - Operação de Aquisição a Alíquota Zero"},
        {"74", "74 - Operação de Aquisição sem Incidência da Contribuição"},
        {"75", "75 - Operação de Aquisição por Substituição Tributária"},
        {"98", "98 - Outras Operações de Entrada"},
        {"99", "99 - Outras Operações"},
    });
}

QStringList ListaCST_COFINS()
{
    return ListaCST_PIS();
}

QStringList ListaModalidadeICMS()
{
    return lista({
        {"0", "0 - Margem Valor Agregado (%)"},
        {"1", "1 - Pauta (Valor)"},
        {"2", "2 - Preço Tabelado Máx. (valor)"},
        {"3", "3 - valor da operação"},
    });
}

QStringList ListaModalidadeICMS_ST()
{
    return lista({
        {"0", "0 - Preço tabelado ou máximo sugerido"},
        {"1", "1 - Lista Negativa (valor)"},
        {"2", "2 - Lista Positiva (valor)"},
        {"3", "3 - Lista Neutra (valor)"},
        {"4", "4 - Margem Valor Agregado (%)"},
        {"5", "5 - Pauta (valor)"},
        {"6", "6 - Valor da Operação"},
    });
}

QStringList ListaCST_ICMS_SimplesNacional()
{
    return lista({
        {"101", "101 - Tributada pelo Simples Nacional com permissão de crédito"},
        {"102", "102 - Tributada pelo Simples Nacional sem permissão de crédito"},
        {"103", "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta "},
        {"201",
         "201 - Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS "
         "por substituição tributária"},
        {"202",
         "202 - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS "
         "por substituição tributária"},
        {"203",
         "203 - Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do "
         "ICMS por substituição tributária"},
        {"300", "300 - Imune"},
        {"400", "400 - Não tributada pelo Simples Nacional"},
        {"500",
         "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por "
         "antecipação"},
        {"900", "900 - Outros"},
    });
}

QStringList ListaOrigem()
{
    return lista({
        {"0", "0 - Nacional"},
        {"1", "1 - Estrangeira - Importação Direta"},
        {"2", "2 - Estrangeira - Adquirida no Mercado Interno"},
        {"3",
         "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou "
         "igual a 70%"},
        {"4",
         "4 - Nacional, produção em conformidade com proc. prod. básicos que tratam legislações "
         "citadas nos Ajustes"},
        {"5", "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior a 40%"},
        {"6",
         "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX"},
        {"7",
         "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista "
         "da CAMEX"},
        {"8", "8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%"},
    });
}

QStringList ListaFretePorConta()
{
    return lista({
        {"1", "Emitente"},
        {"2", "Destinatário"},
        {"3", "Terceiros"},
        {"10", "Sem frete"},
    });
}

int ConverterFretePorConta_QEPParaSped(const QString& codigo)
{
    switch (const int n = codigoFrete(codigo)) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 10:
            return 9;
        default:
            return n;
    }
}

int ConverterFretePorConta_QEPParaNFe(const QString& codigo)
{
    return ConverterFretePorConta_QEPParaSped(codigo);
}

int ConverterFretePorConta_NFeParaQEP(const QString& codigo)
{
    switch (const int n = codigoFrete(codigo)) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 3;
        case 9:
            return 10;
        default:
            return n;
    }
}

bool VerificarPermissaoAlteracaoCSTPisCofins(const QString& cst)
{
    return !contemAlgum(cst, {"04", "06", "07", "08", "09"});
}

bool VerificarPermissaoAlteracaoCSTICMS(const QString& cst)
{
    const QString tributacao = cst.mid(1, 2);
    return tributacao != QLatin1String("40") && tributacao != QLatin1String("41") &&
           tributacao != QLatin1String("50") && tributacao != QLatin1String("60");
}

bool VerificarPermissaoAlteracaoCSTIPI(const QString& cst)
{
    return !contemAlgum(cst, {"51", "52", "53", "54", "55", "01", "02", "03", "04", "05"});
}

QString NomeFormularioToStr(int formulario)
{
    static const std::array<const char*, 26> nomes = {
        "M18 - Ordem de Compra",
        "P22 - Entrada de Estoque",
        "P22_A - Seleção de Lançamentos Financeiros ao Processar Entrada de Estoque",
        "V31 - Faturamento",
        "V32 - Assistente de Faturamento",
        "V33 - Esboço de Nota Fiscal",
        "F01 - Contas à Pagar",
        "P88 - Orçamento de Moldes",
        "F02 - Contas à Receber",
        "M17 - Cotação",
        "F02_A - Edição/Inclusão de Lançamento à Receber",
        "F01_A - Edição/Inclusão de Lançamento à Pagar",
        "UNotaFiscal - Faturamento",
        "F01_D - Baixa de Lançamentos em Lote",
        "F30_A - Duplicata - Lançamento de parcelas",
        "F30 - Duplicata",
        "E45 - Gerenciamento de Serviço de Terceiro",
        "V29 - Vendas",
        "V19 - Vendas",
        "E26_A - Processamento Entrada de Estoque",
        "F27 - Desconto de Duplicata",
        "F36 - CNAB",
        "P91 - Devolução de Entrada",
        "F02_CNAB - CNAB",
        "Script",
        "F14_B - Conciliação Bancária",
    };
    if (formulario < 1 || formulario > static_cast<int>(nomes.size()))
        return {};
    return QString::fromUtf8(nomes[static_cast<size_t>(formulario - 1)]);
}

int MetodoReposicaoToInt(TMetodoReposicao metodo)
{
    switch (metodo) {
        case TMetodoReposicao::mr0:
            return -1;
        case TMetodoReposicao::mr1:
            return 1;
        case TMetodoReposicao::mr2:
            return 0;
    }
    return -1;
}

TMetodoReposicao IntToMetodoReposicao(int valor)
{
    switch (valor) {
        case 0:
            return TMetodoReposicao::mr2;
        case 1:
            return TMetodoReposicao::mr1;
        default:
            return TMetodoReposicao::mr0;
    }
}

}  // namespace zol
