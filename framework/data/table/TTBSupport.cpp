/*
 * Cleans lists of field names and sorts fields into dates and numbers for the table's sources. The
 * functions share no state; two judge a field by its type, while nomeDeData goes by spelling
 * alone.
 */
#include "framework/data/table/TTBSupport.h"

#include "framework/library/Exception.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"

namespace zol::tabela {

QStringList nomesDeCampos(const QString& lista, int maximo)
{
    QStringList nomes;
    for (const QString& parte : lista.split(QLatin1Char(';'))) {
        QString nome = parte.trimmed();
        // The blank belongs to the suffix: "CODIGO DESC" gives "CODIGO", while a field named just
        // "DESC" is kept.
        if (nome.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive))
            nome.chop(5);
        else if (nome.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive))
            nome.chop(4);
        nome = nome.trimmed();
        if (!nome.isEmpty())
            nomes << nome;
        if (nomes.size() == maximo)
            break;
    }
    return nomes;
}

bool ehCampoData(const platform::Field& campo)
{
    return platform::isDateTimeType(campo.dataType());
}

bool ehCampoNumerico(const platform::Field& campo)
{
    const platform::FieldType t = campo.dataType();
    return platform::isIntegerType(t) || t == platform::FieldType::Float ||
           t == platform::FieldType::Currency;
}

bool nomeDeData(const QString& nome)
{
    const QString n = nome.trimmed().toUpper();
    // "DTVENDA" and "data" pass, "DATA_VENDA" does not, and any other name starting with DT counts
    // as a date whatever its type.
    return n == QLatin1String("DATA") || n.startsWith(QLatin1String("DT"));
}

QString nomeDoCampo(const QString& campoDicionario)
{
    return campoDicionario == QLatin1String("auto") ? QStringLiteral("aut_") : campoDicionario;
}

}  // namespace zol::tabela
