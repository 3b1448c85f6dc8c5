#include "framework/library/Validators.h"

#include <QSet>
#include <QStringList>
#include <array>
#include <cmath>

#include "framework/library/MessagePresenter.h"
#include "framework/library/Numbers.h"
#include "framework/library/StateRegistration.h"
#include "framework/library/TextRoutines.h"

namespace zol {
namespace {

bool digitos(QStringView texto)
{
    return std::all_of(texto.begin(), texto.end(),
                       [](QChar c) { return c >= QChar('0') && c <= QChar('9'); });
}

int digito(const QString& texto, int posicao)  // 1-based
{
    return texto.at(posicao - 1).digitValue();
}

int somaPonderada(const QString& texto, std::initializer_list<int> pesos)
{
    int soma = 0, posicao = 1;
    for (int peso : pesos)
        soma += digito(texto, posicao++) * peso;
    return soma;
}

int restoParaDigito(int soma)
{
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool cnpjValido(const QString& cnpj)
{
    if (cnpj.size() != 14 || !digitos(cnpj))
        return false;
    const int d1 = restoParaDigito(somaPonderada(cnpj, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 =
        restoParaDigito(somaPonderada(cnpj, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return digito(cnpj, 13) == d1 && digito(cnpj, 14) == d2;
}

bool cpfValido(const QString& cpf)
{
    if (cpf.size() != 11 || !digitos(cpf))
        return false;
    const int d1 = restoParaDigito(somaPonderada(cpf, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = restoParaDigito(somaPonderada(cpf, {11, 10, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return digito(cpf, 10) == d1 && digito(cpf, 11) == d2;
}

const QString kUnidadesVESTADO =
    QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO");

struct FaixaCEP {
    const char* uf;
    int de, ate;
};

// Prefixes (first three digits) of each unit's CEPs; DF and GO share theirs.
constexpr std::array<FaixaCEP, 28> kFaixasCEP = {{
    {"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489},
    {"SE", 490, 499}, {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599},
    {"CE", 600, 639}, {"PI", 640, 649}, {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689},
    {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693}, {"AC", 699, 699}, {"DF", 700, 769},
    {"GO", 700, 769}, {"TO", 770, 779}, {"MT", 780, 788}, {"RO", 789, 789}, {"MS", 790, 799},
    {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999},
}};

// "a-b" stands for every code from a to b.
const char* const kCFOP =
    "1101 1102 1111 1113 1116-1118 1120-1122 1124-1126 1128 1151-1154 1201-1209 1212 1251-1257 "
    "1301-1306 1351-1356 1401 1403 1406-1411 1414 1415 1451 1452 1501 1503 1504 1551-1557 "
    "1601-1604 "
    "1650-1653 1658-1664 1901-1926 1933 1949 2101 2102 2111 2113 2116-2118 2120-2122 2124-2126 "
    "2128 "
    "2151-2154 2201-2209 2212 2251-2257 2301-2306 2351-2356 2401 2403 2406-2411 2414 2415 2501 "
    "2503 "
    "2504 2551-2557 2603 2651-2653 2658-2664 2901-2925 2933 2949 3101 3102 3126-3129 3201 3202 "
    "3205-3207 3211 3212 3251 3301 3351-3356 3503 3551 3553 3556 3650-3653 3930 3949 5101-5106 "
    "5109-5120 5122-5125 5129 5151-5153 5155 5156 5201 5202 5205-5210 5251-5258 5301-5307 "
    "5351-5357 "
    "5401-5403 5405 5408-5415 5451 5501-5503 5551-5557 5601-5603 5650-5666 5901-5929 5931-5933 "
    "5949 "
    "6101-6120 6122-6125 6129 6151-6153 6155 6156 6201 6202 6205-6210 6251-6258 6301-6307 "
    "6351-6357 "
    "6401-6404 6408-6415 6501-6503 6551-6557 6603 6650-6666 6901-6925 6929 6931-6933 6949 "
    "7100-7102 "
    "7105 7106 7127 7129 7200-7202 7205-7207 7210-7212 7250 7251 7300 7301 7350 7358 7501 7550 "
    "7551 "
    "7553 7556 7650 7651 7654 7900 7930 7949";

const QSet<int>& cfops()
{
    static const QSet<int> codes = [] {
        QSet<int> set;
        for (const QString& item :
             QString::fromLatin1(kCFOP).split(QChar(' '), Qt::SkipEmptyParts)) {
            const QStringList range = item.split(QChar('-'));
            for (int c = range.first().toInt(); c <= range.last().toInt(); ++c)
                set.insert(c);
        }
        return set;
    }();
    return codes;
}

const QSet<QString>& csts()
{
    static const QSet<QString> codes = [] {
        QSet<QString> set{QStringLiteral("101")};
        for (int origem = 0; origem <= 8; ++origem) {
            for (const char* tributacao :
                 {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"})
                set.insert(QString::number(origem) + QLatin1String(tributacao));
        }
        return set;
    }();
    return codes;
}

}  // namespace

bool VESTADO(const QString& uf)
{
    if (uf.isEmpty())
        return true;
    const qsizetype posicao = kUnidadesVESTADO.indexOf(Maiusculo(uf)) + 1;
    return posicao > 0 && posicao % 2 == 1;
}

bool VerificaUF(const QString& uf)
{
    static const QStringList unidades = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA",
                                         "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR", "RJ", "RN",
                                         "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"};
    return unidades.contains(uf);
}

bool VCGC(const QString& cnpj)
{
    return cnpj.isEmpty() || cnpjValido(cnpj);
}

bool VCPF(const QString& cpf)
{
    return cpf.isEmpty() || cpfValido(cpf);
}

bool VerificaCPF_CNPJ(const QString& documento)
{
    return documento.size() == 11 ? cpfValido(documento) : cnpjValido(documento);
}

bool VPIS(const QString& pis)
{
    if (pis.size() != 11 || !digitos(pis))
        return false;
    return digito(pis, 11) == restoParaDigito(somaPonderada(pis, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool VerificaCEP(const QString& cep, const QString& uf)
{
    if (cep.isEmpty())
        return false;
    const QString prefixo = cep.left(3);
    if (prefixo.size() != 3 || !digitos(prefixo) || Ltrim(Rtrim(cep.mid(5, 3))).size() != 3)
        return false;
    const int numero = prefixo.toInt();
    return std::any_of(kFaixasCEP.begin(), kFaixasCEP.end(), [&](const FaixaCEP& faixa) {
        return uf == QLatin1String(faixa.uf) && numero >= faixa.de && numero <= faixa.ate;
    });
}

bool VerificaCFOP(int cfop)
{
    return cfops().contains(cfop);
}

bool VerificaCFOPRetorno(const QString& cfop)
{
    static const QStringList retornos = {"902", "903", "916", "925"};
    return std::any_of(retornos.begin(), retornos.end(),
                       [&](const QString& codigo) { return cfop.contains(codigo); });
}

bool VerificaCST(const QString& cst)
{
    return csts().contains(cst);
}

bool VerificaCSO(const QString& csosn)
{
    static const QStringList codigos = {"101", "102", "103", "201", "202",
                                        "203", "300", "400", "500", "900"};
    return codigos.contains(csosn);
}

bool VerificaCST_IPI(bool saida, const QString& cst)
{
    static const QStringList saidas = {"50", "51", "52", "53", "54", "55", "99"};
    static const QStringList entradas = {"00", "01", "02", "03", "04", "05", "49"};
    return (saida ? saidas : entradas).contains(cst);
}

bool VerificaSitTributaria(const QString& situacao)
{
    static const QStringList codigos = {"F", "I", "N", "CANC", "DESC", "ISS"};
    if (codigos.contains(situacao))
        return true;
    const auto valor = TryStrToFloat(TiraTudo(situacao));
    return valor && std::nearbyint(*valor * 10000) != 0;
}

bool VerificaIE(const QString& inscricao, const QString& uf, bool mostrarMensagens)
{
    const int codigo = ConsisteInscricaoEstadual(TiraTudo(inscricao), uf);
    if (codigo == ieValida)
        return true;
    if (mostrarMensagens) {
        QString mensagem;
        if (codigo == ieInvalida)
            mensagem = QStringLiteral("Inscrição inválida para ") + uf;
        else if (!VESTADO(uf))
            mensagem = QStringLiteral("UF incorreto ou não informado.");
        else
            mensagem = QStringLiteral("IE incorreto ou não informado");
        messagePresenter().showSystemMessage(QStringLiteral("Informação"), mensagem);
    }
    return false;
}

}  // namespace zol
