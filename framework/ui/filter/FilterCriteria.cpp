/*
 * Converts a tree of filter conditions to and from its saved JSON text, and into an SQL condition
 * with typed parameters. One operator table supplies the saved keys, captions and operand counts
 * to the code that saves, reads and offers operators. Making SQL walks the tree recursively: a
 * group joins the text of its children, while a condition looks up its field, checks the operator
 * against the field's type and binds its values. Reading JSON is lenient and drops what it cannot
 * use, whereas making SQL throws on an unknown field, an unsuitable type or a bad value.
 */
#include "framework/ui/filter/FilterCriteria.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/data/Dialect.h"
#include "framework/library/DictionaryVocabulary.h"
#include "platform/dataset/DataSetTypes.h"

namespace zol {
namespace {

// The operand count controls which values nodeToJson writes, so it has to agree with the values
// SqlBuilder::condition uses for the operator.
struct OperatorInfo {
    FilterOperator op;
    const char* key;  // the saved form
    const char* caption;
    int operands;
};

// The order here is the order in which operatorsFor returns the operators. The keys are stored in
// saved filters: changing one makes nodeFromJson drop the conditions saved with the old key.
const OperatorInfo kOperators[] = {
    {FilterOperator::Igual, "igual", "igual a", 1},
    {FilterOperator::Diferente, "diferente", "diferente de", 1},
    {FilterOperator::Menor, "menor", "menor que", 1},
    {FilterOperator::MenorOuIgual, "menor_igual", "menor ou igual a", 1},
    {FilterOperator::Maior, "maior", "maior que", 1},
    {FilterOperator::MaiorOuIgual, "maior_igual", "maior ou igual a", 1},
    {FilterOperator::Como, "como", "como", 1},
    {FilterOperator::NaoComo, "nao_como", "não como", 1},
    {FilterOperator::Contem, "contem", "contém", 1},
    {FilterOperator::NaoContem, "nao_contem", "não contém", 1},
    {FilterOperator::ComecaCom, "comeca_com", "começa com", 1},
    {FilterOperator::TerminaCom, "termina_com", "termina com", 1},
    {FilterOperator::Entre, "entre", "entre", 2},
    {FilterOperator::NaoEntre, "nao_entre", "não entre", 2},
    {FilterOperator::Vazio, "vazio", "está vazio", 0},
    {FilterOperator::NaoVazio, "nao_vazio", "não está vazio", 0},
};

// An operator without a row falls back to the first one, Igual, so a new enum value needs its own
// row or it would be saved and captioned as "igual".
const OperatorInfo& info(FilterOperator op)
{
    for (const OperatorInfo& i : kOperators)
        if (i.op == op)
            return i;
    return kOperators[0];
}

// These operators end up in a LIKE comparison. They are offered only for text fields by
// operatorsFor and refused for other types by SqlBuilder::condition, so a new pattern operator
// must be listed here for both to hold.
bool isPattern(FilterOperator op)
{
    switch (op) {
        case FilterOperator::Como:
        case FilterOperator::NaoComo:
        case FilterOperator::Contem:
        case FilterOperator::NaoContem:
        case FilterOperator::ComecaCom:
        case FilterOperator::TerminaCom:
            return true;
        default:
            return false;
    }
}

// Maps a dictionary type to the type its parameter is bound with. A type name the dictionary
// vocabulary does not know gives Unknown, which the caller turns into an error before anything is
// bound.
platform::FieldType paramType(const QString& tipo, TTipoBanco banco)
{
    using platform::FieldType;
    // For these three database kinds, date-only and time-only values are bound as full date-times;
    // the other kinds get plain Date and Time parameters.
    const bool carimbo = banco == tbOracle || banco == tbSQLServer || banco == tbODBC;
    const std::optional<ValorDicionario> valor = valorDicionario(tipo);
    if (!valor)
        return FieldType::Unknown;
    switch (*valor) {
        case ValorDicionario::Texto:
            return FieldType::String;
        case ValorDicionario::Inteiro:
            return FieldType::LargeInt;
        case ValorDicionario::Decimal:
            return FieldType::Float;
        case ValorDicionario::Data:
            return carimbo ? FieldType::DateTime : FieldType::Date;
        case ValorDicionario::Hora:
            return carimbo ? FieldType::DateTime : FieldType::Time;
        case ValorDicionario::DataHora:
            return FieldType::DateTime;
        case ValorDicionario::Logico:
            return FieldType::Boolean;
    }
    return FieldType::Unknown;
}

// Builds one condition text and collects its parameters in the same walk. Parameter numbers come
// from the growing list, so text and params belong together and a builder serves a single tree.
class SqlBuilder {
public:
    SqlBuilder(const std::function<const FilterField*(const QString&)>& find, TTipoBanco banco,
               const QString& prefix)
        : find_(find), banco_(banco), prefix_(prefix)
    {
    }

    // Returns an empty string for a group with nothing under it. With "or", a group of condition
    // A, an empty group and condition B gives "(A or B)".
    QString node(const FilterNode& n)
    {
        if (!n.isGroup())
            return condition(n);
        QStringList partes;
        for (const FilterNode& filho : n.children) {
            const QString parte = node(filho);
            // Leaving out empty parts avoids a dangling "and" or "or" in the joined text.
            if (!parte.isEmpty())
                partes << parte;
        }
        if (partes.isEmpty())
            return {};
        return QLatin1Char('(') +
               partes.join(n.any ? QStringLiteral(" or ") : QStringLiteral(" and ")) +
               QLatin1Char(')');
    }

    platform::Params params;

private:
    QString condition(const FilterNode& c)
    {
        const FilterField* campo = find_ ? find_(c.field) : nullptr;
        if (!campo)
            throw Exception(QStringLiteral("Campo desconhecido no filtro: ") + c.field);
        const QString coluna = campo->table + QLatin1Char('.') + campo->column;
        const bool texto = isTextDictionaryType(campo->dictionaryType);
        const platform::FieldType tipo = paramType(campo->dictionaryType, banco_);
        if (tipo == platform::FieldType::Unknown)
            throw Exception(
                QStringLiteral("O campo %1 não pode ser usado no filtro.").arg(campo->caption));

        // Works on a copy, because an empty value may change the operator while the node itself
        // stays as the user set it.
        FilterOperator op = c.op;
        // Equal to nothing is asked as "is blank": a comparison with an empty value would
        // never hold for the rows without one.
        if (op == FilterOperator::Igual && c.value.isEmpty())
            op = FilterOperator::Vazio;
        else if (op == FilterOperator::Diferente && c.value.isEmpty())
            op = FilterOperator::NaoVazio;

        // Blank tests return before any bind call, so they add no parameter and do not advance the
        // numbering.
        if (op == FilterOperator::Vazio || op == FilterOperator::NaoVazio) {
            const bool vazio = op == FilterOperator::Vazio;
            if (texto)
                return QStringLiteral("(coalesce(%1, '') %2 '')")
                    .arg(coluna, vazio ? QStringLiteral("=") : QStringLiteral("<>"));
            return QStringLiteral("(%1 %2)").arg(
                coluna, vazio ? QStringLiteral("is null") : QStringLiteral("is not null"));
        }
        // This check comes after the blank tests, which are valid for the other types as well.
        if (isPattern(op) && !texto)
            throw Exception(QStringLiteral("O operador \"%1\" vale só para campos de texto (%2).")
                                .arg(operatorCaption(op), campo->caption));

        switch (op) {
            case FilterOperator::Entre:
            case FilterOperator::NaoEntre: {
                // Both ends are included. The two bounds are built in separate statements so that
                // the lower one is bound first: with an empty list they become pFiltro1 and
                // pFiltro2 under the default prefix. Inside a single expression the order of the
                // calls would not be guaranteed.
                const QString a =
                    compare(coluna, texto, QStringLiteral(">="), bind(*campo, tipo, c.value));
                const QString b =
                    compare(coluna, texto, QStringLiteral("<="), bind(*campo, tipo, c.value2));
                const QString entre =
                    QLatin1Char('(') + a + QStringLiteral(" and ") + b + QLatin1Char(')');
                // Negating the whole range keeps one pair of bounds for both operators: "not
                // between 10 and 20" matches 9 and 21, but neither 10 nor 20.
                return op == FilterOperator::Entre
                           ? entre
                           : QStringLiteral("(not ") + entre + QLatin1Char(')');
            }
            case FilterOperator::Como:
            case FilterOperator::NaoComo: {
                // Only the bound copy is changed, for example "AB*C" to "AB%C"; the node keeps the
                // asterisk, so the saved filter shows what was typed.
                QString padrao = c.value;
                padrao.replace(QLatin1Char('*'), QLatin1Char('%'));
                return like(coluna, bind(*campo, tipo, padrao), op == FilterOperator::NaoComo);
            }
            case FilterOperator::Contem:
            case FilterOperator::NaoContem:
                // The wildcards are added to the value and not to the SQL text: "silva" is bound
                // as "%silva%". The two cases below add just one, giving "silva%" for a beginning
                // and "%silva" for an ending.
                return like(coluna,
                            bind(*campo, tipo, QLatin1Char('%') + c.value + QLatin1Char('%')),
                            op == FilterOperator::NaoContem);
            case FilterOperator::ComecaCom:
                return like(coluna, bind(*campo, tipo, c.value + QLatin1Char('%')), false);
            case FilterOperator::TerminaCom:
                return like(coluna, bind(*campo, tipo, QLatin1Char('%') + c.value), false);
            // The plain comparisons leave the switch here and take their symbol from the table
            // below. An operator in neither place would get an empty symbol, so a new one must be
            // added to one of them.
            default:
                break;
        }
        static const QHash<FilterOperator, QString> kComparacao = {
            {FilterOperator::Igual, QStringLiteral("=")},
            {FilterOperator::Diferente, QStringLiteral("<>")},
            {FilterOperator::Menor, QStringLiteral("<")},
            {FilterOperator::MenorOuIgual, QStringLiteral("<=")},
            {FilterOperator::Maior, QStringLiteral(">")},
            {FilterOperator::MaiorOuIgual, QStringLiteral(">=")},
        };
        return QLatin1Char('(') +
               compare(coluna, texto, kComparacao.value(op), bind(*campo, tipo, c.value)) +
               QLatin1Char(')');
    }

    // The parameter arrives as a bare name from bind, not as a value. Negation wraps the finished
    // comparison, so the dialect code needs to know only "like".
    QString like(const QString& coluna, const QString& parametro, bool negado)
    {
        const QString comparacao =
            dialeto::comparaTextoSemCaixa(banco_, coluna, QStringLiteral("like"), parametro);
        return negado ? QStringLiteral("(not ") + comparacao + QLatin1Char(')')
                      : QLatin1Char('(') + comparacao + QLatin1Char(')');
    }

    // Text goes through the dialect's case-insensitive form, which receives the bare parameter
    // name; the other types are compared directly and get the ":" marker here.
    QString compare(const QString& coluna, bool texto, const QString& operador,
                    const QString& parametro)
    {
        if (texto)
            return dialeto::comparaTextoSemCaixa(banco_, coluna, operador, parametro);
        return coluna + QLatin1Char(' ') + operador + QStringLiteral(" :") + parametro;
    }

    // Adds one parameter and returns its name without the ":" marker. A field used twice gets two
    // parameters, since names are numbered and not taken from the field.
    QString bind(const FilterField& campo, platform::FieldType tipo, const QString& valor)
    {
        // The count is read before the add: with two parameters present and the prefix "pFiltro",
        // the new one is "pFiltro3".
        const QString nome = prefix_ + QString::number(params.count() + 1);
        platform::Param& p = params.add(nome, tipo);
        const bool data = platform::isDateTimeType(tipo);
        // A blank is a legitimate text operand, but has no meaning as a number or date, so other
        // types are refused here with the field's caption instead of reaching the conversion.
        if (valor.trimmed().isEmpty() && tipo != platform::FieldType::String)
            throw FilterValueError(
                QStringLiteral("Informe o valor do campo %1 no filtro.").arg(campo.caption), data);
        try {
            // Text keeps its leading and trailing blanks because they take part in the comparison;
            // for the other types they are trimmed before conversion.
            p.setAsString(tipo == platform::FieldType::String ? valor : valor.trimmed());
        } catch (const std::exception&) {
            // Conversion errors are replaced by one that names the field and the typed text and
            // carries the date flag for the caller.
            throw FilterValueError(
                QStringLiteral("Valor inválido para o campo %1: %2").arg(campo.caption, valor),
                data);
        }
        return nome;
    }

    // Held by reference, so the function passed in must outlive the builder. In filterToSql it
    // does, as the builder is a local there.
    const std::function<const FilterField*(const QString&)>& find_;
    TTipoBanco banco_;
    QString prefix_;
};

// Values the operator does not use are left out of the saved text, so a second value remaining
// from an earlier "entre" is not saved with "igual".
QJsonObject nodeToJson(const FilterNode& n)
{
    QJsonObject o;
    if (n.isGroup()) {
        o[QStringLiteral("ou")] = n.any;
        QJsonArray itens;
        for (const FilterNode& filho : n.children)
            itens.append(nodeToJson(filho));
        o[QStringLiteral("itens")] = itens;
    } else {
        o[QStringLiteral("campo")] = n.field;
        o[QStringLiteral("operador")] = QString::fromLatin1(info(n.op).key);
        if (operandCount(n.op) > 0)
            o[QStringLiteral("valor")] = n.value;
        if (operandCount(n.op) > 1)
            o[QStringLiteral("valor2")] = n.value2;
    }
    return o;
}

// Returns false when the node is to be dropped. With a group, n is replaced and filled with the
// children that could be read, so the result is true even if none remain.
bool nodeFromJson(const QJsonObject& o, FilterNode& n,
                  const std::function<bool(const QString&)>& known, int profundidade)
{
    // Bounds the recursion on text read from outside: the root is at depth 0, so nodes down to
    // depth 64 are read and deeper ones are dropped.
    if (profundidade > 64)
        return false;
    // The presence of "itens" alone makes a node a group, matching nodeToJson, which writes it
    // even for a group without children.
    if (o.contains(QStringLiteral("itens"))) {
        n = FilterNode::group(o.value(QStringLiteral("ou")).toBool());
        for (const QJsonValue& v : o.value(QStringLiteral("itens")).toArray()) {
            FilterNode filho;
            // A child that cannot be read is skipped on its own; its siblings still load.
            if (v.isObject() && nodeFromJson(v.toObject(), filho, known, profundidade + 1))
                n.children.push_back(std::move(filho));
        }
        return true;
    }
    const QString campo = o.value(QStringLiteral("campo")).toString();
    const QString chave = o.value(QStringLiteral("operador")).toString();
    if (campo.isEmpty() || (known && !known(campo)))
        return false;
    for (const OperatorInfo& i : kOperators) {
        if (chave == QLatin1String(i.key)) {
            n = FilterNode::condition(campo, i.op, o.value(QStringLiteral("valor")).toString(),
                                      o.value(QStringLiteral("valor2")).toString());
            return true;
        }
    }
    return false;
}

}  // namespace

// A condition never counts as empty, even with a blank value, because that still asks for blank
// rows or raises an error when the SQL is made. A group holding only empty groups is empty.
bool FilterNode::isEmpty() const
{
    if (!isGroup())
        return false;
    for (const FilterNode& filho : children)
        if (!filho.isEmpty())
            return false;
    return true;
}

// Comparing the optional directly also covers unknown type names: without a value it is unequal to
// Texto, so the result is false.
bool isTextDictionaryType(const QString& tipo)
{
    return valorDicionario(tipo) == ValorDicionario::Texto;
}

QList<FilterOperator> operatorsFor(const QString& tipoDicionario)
{
    QList<FilterOperator> ops;
    const bool texto = isTextDictionaryType(tipoDicionario);
    for (const OperatorInfo& i : kOperators)
        if (texto || !isPattern(i.op))
            ops << i.op;
    return ops;
}

QString operatorCaption(FilterOperator op)
{
    // The captions contain accented letters, so they are decoded as UTF-8; the saved keys are
    // plain ASCII.
    return QString::fromUtf8(info(op).caption);
}

int operandCount(FilterOperator op)
{
    return info(op).operands;
}

QString filterToText(const FilterNode& raiz)
{
    return QString::fromUtf8(QJsonDocument(nodeToJson(raiz)).toJson(QJsonDocument::Compact));
}

FilterNode filterFromText(const QString& texto, const std::function<bool(const QString&)>& known)
{
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
    FilterNode raiz = FilterNode::group();
    if (!doc.isObject())
        return raiz;
    FilterNode lido;
    // The root must be a group, so text holding a single condition at the top reads as an empty
    // group, just like text that is not a JSON object.
    if (nodeFromJson(doc.object(), lido, known, 0) && lido.isGroup())
        return lido;
    return raiz;
}

FilterSql filterToSql(const FilterNode& raiz,
                      const std::function<const FilterField*(const QString&)>& find,
                      TTipoBanco tipoBanco, const QString& prefix)
{
    SqlBuilder builder(find, tipoBanco, prefix);
    FilterSql sql;
    // The walk fills the builder's parameters, so it has to finish before they are moved out on
    // the next line.
    sql.condition = builder.node(raiz);
    sql.params = std::move(builder.params);
    return sql;
}

}  // namespace zol
