#include "framework/data/DictionaryNames.h"

#include "framework/data/Dialect.h"
#include "framework/library/Exception.h"

namespace zol {

QString nomeDicionario(TTipoBanco tipoBanco, const QString& valor, const TOrigemNome& origem)
{
    const QString nome = valor.trimmed();
    if (nome.isEmpty() || dialeto::identificadorValido(tipoBanco, nome))
        return nome;
    QStringList onde;
    if (!origem.tabela.isEmpty())
        onde << QStringLiteral("tabela ") + origem.tabela;
    if (!origem.campo.isEmpty())
        onde << QStringLiteral("campo ") + origem.campo;
    throw Exception(
        QStringLiteral("O dicionário de dados tem um nome inválido em %1%2: \"%3\"")
            .arg(QLatin1String(origem.coluna),
                 onde.isEmpty()
                     ? QString()
                     : QStringLiteral(" (") + onde.join(QStringLiteral(", ")) + QLatin1Char(')'),
                 valor));
}

QStringList itensDicionario(const QString& lista, QChar separador)
{
    QStringList itens;
    for (const QString& item : lista.split(separador))
        if (const QString nome = item.trimmed(); !nome.isEmpty())
            itens << nome;
    return itens;
}

QStringList nomesDicionario(TTipoBanco tipoBanco, const QString& lista, QChar separador,
                            const TOrigemNome& origem)
{
    QStringList nomes = itensDicionario(lista, separador);
    for (QString& nome : nomes)
        nome = nomeDicionario(tipoBanco, nome, origem);
    return nomes;
}

}  // namespace zol
