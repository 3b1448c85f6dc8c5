#include "framework/data/table/ConditionParameters.h"

#include <QRegularExpression>

#include "platform/dataset/Params.h"

namespace zol {
namespace {

bool referencia(const QString& texto, const QString& nome)
{
    return texto.contains(
        QRegularExpression(QStringLiteral(":%1\\b").arg(QRegularExpression::escape(nome)),
                           QRegularExpression::CaseInsensitiveOption));
}

}  // namespace

QString TParametrosCondicao::novo(const QVariant& valor)
{
    const QString nome = QStringLiteral("ZOLP%1").arg(++ultimo_);
    valores_.append({nome, valor});
    return nome;
}

TValoresCondicao TParametrosCondicao::nomeados(const QString& condicao) const
{
    TValoresCondicao nomeados;
    for (const auto& parametro : valores_)
        if (referencia(condicao, parametro.first))
            nomeados.append(parametro);
    return nomeados;
}

void TParametrosCondicao::descartaSemUso(const QStringList& condicoes)
{
    const QString usados = condicoes.join(QLatin1Char(' '));
    valores_.removeIf(
        [&](const std::pair<QString, QVariant>& p) { return !referencia(usados, p.first); });
}

QStringList TParametrosCondicao::vincula(platform::Params& params) const
{
    QStringList vinculados;
    for (const auto& [nome, valor] : valores_)
        if (platform::Param* p = params.find(nome)) {
            p->setValue(valor);
            vinculados << p->name();
        }
    return vinculados;
}

}  // namespace zol
