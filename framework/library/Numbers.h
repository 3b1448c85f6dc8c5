#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "framework/library/Types.h"

namespace zol {

// Reading numbers typed with the regional settings (decimal ",", no thousands separator,
// optional sign and exponent, blanks around ignored). The throwing forms raise
// zol::Exception with the platform's conversion message.
std::optional<double> TryStrToFloat(const QString& texto);
double StrToFloat(const QString& texto);
std::optional<qint64> TryStrToInt(const QString& texto);
qint64 StrToInt(const QString& texto);

// Rounding. ArredondaCurr is the one rule for money and quantities: noise below the 15th
// decimal is dropped, 1e-15 is added and the value is rounded half away from zero, so
// (2, 1.005) gives 1.01 and (2, -1.005) gives -1.00. It never raises: a value that cannot
// be rounded gives 0.
double ArredondaValor(int decimais, double valor);
double ArredondaCurr(int decimais, double valor);
Currency ArrumaValorReal(Currency valor);       // 2 decimals, half to even
Currency ArrumaValorRealtrunc(Currency valor);  // 2 decimals, truncated
int ArredondaPraCima(double valor);

// Company precision. `configuracao` is the current row of the company's configuration
// (field names compared without regard to case).
int PrecisaoDecimal(const QVariantMap& configuracao,
                    int tipo);  // 0 quantity, 1 percentage, 2 unit value
double ArredondaPrecisaoDecimal(const QVariantMap& configuracao, int tipo, double valor);

// Number texts.
QString ConverteBase36(const QString& numero);  // raises for a negative number or a non-number
QString Extcem(const QString& centena);
// Appends the words of one three-digit group to cTexto; the groups are read from cPosicao1
// (millions), cPosicao2 (thousands) and cPosicao3 (units), the currency from cTipoMoeda
// (1 cruzeiro, 2 dólar, 3 real; any other appends no currency word).
void Converte(const QString& grupo, int tipo);
QString ArrumaValorExtenso(const QString& texto);

// Financial formulas; rates in per cent.
double PMT(double valorPresente, double taxa, int periodos, bool pagamentoNoInicio);
double ValorPresente(double valorFuturo, int periodos, double taxa);
double TaxaMesPeriodo(double taxaMensal, double dias);
double Percentual(double valor, double percentual, bool porDentro);
double PercentualInverso(double base, double valor);
TRetornoPadrao ValorCusto(const QVariantMap& configuracaoEmpresa, double valorComICMS,
                          double valorICMS, double valorIPI, double outrasDespesas, double valorPIS,
                          double valorCOFINS, double desconto);
double PesoEspecifico(const QString& texto, double a, double b, double c, double d, double e,
                      double f);

// The value money is shown with: "R$ 1.234,56", right-aligned explanations use it.
QString FormataMoeda(double valor);

// Choice of one of two values; both are evaluated by the caller.
QVariant IIF(bool condicao, const QVariant& seVerdadeiro, const QVariant& seFalso);
template <class T>
T IIF(bool condicao, const T& seVerdadeiro, const T& seFalso)
{
    return condicao ? seVerdadeiro : seFalso;
}

// Code counters handed out per table.
struct TIncremento {
    QString Tabela;
    int Atual = 0;
    int Final = 0;
};
extern std::vector<TIncremento> XIncrementos;

}  // namespace zol
