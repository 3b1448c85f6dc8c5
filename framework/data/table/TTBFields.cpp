// The table's fields come from the dictionary: one field object per dictionary field, on
// the query that reads the rows and on the table itself, and the values a new record
// starts with.

#include "framework/data/QEPConnection.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Codes.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/RichText.h"
#include "framework/library/TextRoutines.h"
#include "platform/core/Clock.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/AggregateField.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DateTimeFields.h"
#include "platform/dataset/FieldFactory.h"
#include "platform/dataset/NumericFields.h"

namespace zol {
namespace {

using platform::FieldType;

// Matches exact case: "ftFloat" and any name that begins with "ftSistemaF" count as decimal, while
// "ftCurrency" and "ftBCD" do not and have their own branches in campoDoTipo.
bool ehTipoDecimal(const QString& tipo)
{
    return tipo == QLatin1String("ftFloat") || tipo.startsWith(QLatin1String("ftSistemaF"));
}

// The field class of a dictionary type. Dates and times are time stamps on the kinds whose
// columns have no separate date and time types.
std::unique_ptr<platform::Field> campoDoTipo(const QString& tipo, TTipoBanco banco)
{
    const bool carimbo = banco == tbOracle || banco == tbSQLServer;
    // A GUID is kept as text, so it gets the same string class, with the same upper-case handling,
    // as an ordinary string.
    if (tipo == QLatin1String("ftString") || tipo == QLatin1String("ftGUID"))
        return std::make_unique<TZOLWideStringField>();
    if (tipo == QLatin1String("ftBlob"))
        return std::make_unique<TZOLBlobField>();
    if (tipo == QLatin1String("ftSmallint"))
        return platform::createFieldOfType(FieldType::SmallInt);
    if (tipo == QLatin1String("ftInteger") || tipo == QLatin1String("ftAutoInc"))
        return platform::createFieldOfType(FieldType::Integer);
    if (tipo == QLatin1String("ftWord"))
        return platform::createFieldOfType(FieldType::Word);
    if (tipo == QLatin1String("ftBoolean"))
        return platform::createFieldOfType(FieldType::Boolean);
    if (ehTipoDecimal(tipo))
        return platform::createFieldOfType(FieldType::Float);
    // A currency value stays a floating-point field and only its currency flag is set; it is
    // "ftBCD" below that gets the platform's Currency type.
    if (tipo == QLatin1String("ftCurrency")) {
        auto campo = std::make_unique<platform::FloatField>();
        campo->setCurrency(true);
        return campo;
    }
    if (tipo == QLatin1String("ftBCD"))
        return platform::createFieldOfType(FieldType::Currency);
    if (tipo == QLatin1String("ftDate"))
        return platform::createFieldOfType(carimbo ? FieldType::DateTime : FieldType::Date);
    if (tipo == QLatin1String("ftTime"))
        return platform::createFieldOfType(carimbo ? FieldType::DateTime : FieldType::Time);
    if (tipo == QLatin1String("ftDateTime"))
        return platform::createFieldOfType(FieldType::DateTime);
    if (tipo == QLatin1String("ftBytes") || tipo == QLatin1String("ftVarBytes"))
        return platform::createFieldOfType(FieldType::Bytes);
    if (tipo == QLatin1String("ftMemo"))
        return platform::createFieldOfType(FieldType::Memo);
    if (tipo == QLatin1String("ftGraphic"))
        return platform::createFieldOfType(FieldType::Graphic);
    if (tipo == QLatin1String("ftFmtMemo") || tipo == QLatin1String("ftTypedBinary"))
        return platform::createFieldOfType(FieldType::Blob);
    // The platform writes the name "ftLargeint"; both spellings are in dictionaries.
    if (tipo.compare(QLatin1String("ftLargeInt"), Qt::CaseInsensitive) == 0)
        return platform::createFieldOfType(FieldType::LargeInt);
    if (tipo == QLatin1String("ftADT"))
        return platform::createFieldOfType(FieldType::Adt);
    if (tipo == QLatin1String("ftReference"))
        return platform::createFieldOfType(FieldType::Reference);
    if (tipo == QLatin1String("ftDataSet"))
        return std::make_unique<platform::DataSetField>();
    if (tipo == QLatin1String("ftAggregate"))
        return std::make_unique<platform::AggregateField>();
    // Names are compared in exact case except for the large integer, so an unknown or differently
    // cased type ends here. During criaCampos the exception is caught and raised again with the
    // table and field it came from.
    throw Exception(QStringLiteral("Tipo de campo não suportado: ") + tipo);
}

}  // namespace

// Rebuilds the field lists from the dictionary, making each chosen field twice through criaCampo:
// once on the query, once on the table. A table without a dictionary entry ends with its lists
// empty and no fields made.
void TTB::criaCampos()
{
    // criaCampo only appends to the name lists, so they have to be emptied first or a second run
    // would list every field twice.
    XCAMPOS.clear();
    FCamposLog.clear();
    FCamposVisiveis.clear();
    XCDLookup.clear();
    FVarLookup.clear();
    XTBTempLookupAux.clear();
    const TSTabela* tabela = dicionario();
    if (!tabela)
        return;
    const QString pedidos = FCamposSlq.trimmed();
    const bool todos = (pedidos.isEmpty() || pedidos == QLatin1String("*")) &&
                       _CamposSQLIgnorados.trimmed().isEmpty();
    const std::vector<TSatrib> campos = tabela->Campos;
    for (const TSatrib& atributo : campos) {
        if (!todos && !xCamposClausulaSelect.contains(atributo.Campo.toUpper()))
            continue;
        try {
            // Only the table's own field is made with registra true, so a lookup is registered
            // once and not again for the query's copy.
            criaCampo(*xSqlDataSet, atributo.Campo, false, false);
            criaCampo(*this, atributo.Campo, true, false);
        } catch (const std::exception&) {
            throw Exception(QStringLiteral("Erro no cria campo Self.Name=") + name() +
                            QStringLiteral(" TabelaName = ") + TabelaSemDB() +
                            QStringLiteral(" campo = ") + atributo.Campo +
                            QStringLiteral(" Tipo = ") + atributo.Tipo +
                            QStringLiteral(" Tamanho ") + QString::number(atributo.Tamanho));
        }
    }
}

// Makes one field from its dictionary entry and hands it to destino. An empty tabelaDicionario
// means this table; consultaFilha passes the child's name instead, so the same code also builds
// fields that belong to another table.
void TTB::criaCampo(platform::DataSet& destino, const QString& nome, bool registra,
                    bool campoDataSet, const QString& tabelaDicionario)
{
    const QString tabelaDoCampo = tabelaDicionario.isEmpty() ? TabelaSemDB() : tabelaDicionario;
    // A nested field is made from its name alone and returns before the dictionary search, so it
    // enters none of the name lists filled at the end.
    if (campoDataSet) {
        auto campo = std::make_unique<platform::DataSetField>();
        campo->setFieldName(nome);
        campo->setTag(-1);
        destino.addField(std::move(campo));
        return;
    }
    // PosCampo returns the field's position and writes the table's position into indiceTabela; a
    // negative result means the indexes must not be used.
    int indiceTabela = -1;
    const int indiceCampo = TQEPConnection::PosCampo(tabelaDoCampo, nome, indiceTabela);
    if (indiceCampo < 0)
        throw Exception(QStringLiteral("Campo não contrado ") + tabelaDoCampo + QLatin1Char(' ') +
                        nome);
    const TSatrib atributo = XTabelasSistema[size_t(indiceTabela)].Campos[size_t(indiceCampo)];

    // The database kind is read from this table's query whatever destino is, so the query's field
    // and the table's field for one name get the same class.
    std::unique_ptr<platform::Field> novo = campoDoTipo(atributo.Tipo, xSqlDataSet->XTpBanco);
    if (auto* texto = dynamic_cast<TZOLWideStringField*>(novo.get())) {
        texto->PosTabela = indiceTabela;
        texto->PosCampo = indiceCampo;
        texto->Maiusculo = atributo.Mascara == QLatin1String("*!");
        // The handler holds a plain pointer to this table, even when the field goes to a query, so
        // the table must still exist whenever such a field changes.
        texto->onChange = [this](platform::Field& f) { maiusculoAoMudar(f); };
    } else if (auto* binario = dynamic_cast<TZOLBlobField*>(novo.get())) {
        binario->PosTabela = indiceTabela;
        binario->PosCampo = indiceCampo;
        binario->Maiusculo = atributo.Mascara == QLatin1String("*!");
        binario->onChange = [this](platform::Field& f) { maiusculoAoMudar(f); };
    } else if (novo->dataType() == FieldType::Float) {
        // This mask comes from the type. For "ftFloat" a mask written in the dictionary replaces
        // it further down; the "ftSistemaF" types keep this one.
        if (const QString mascara = MascaraDoTipoDicionario(atributo.Tipo); !mascara.isEmpty())
            novo->setDisplayFormat(mascara);
    }
    novo->setTag(-1);
    // For an aggregate, ValorPadrao holds the expression to compute and not a starting value,
    // which is why doOnNewRecord passes over this type. The static cast relies on campoDoTipo
    // returning an AggregateField for this name.
    if (atributo.TabelaLookup.isEmpty() && atributo.Tipo == QLatin1String("ftAggregate")) {
        auto* agregado = static_cast<platform::AggregateField*>(novo.get());
        agregado->setExpression(atributo.ValorPadrao);
        agregado->setAggregateActive(true);
        agregado->setVisible(true);
    }
    novo->setFieldName(tabela::nomeDoCampo(nome));
    if (novo->fieldName() != nome)
        novo->setOrigin(nome);  // the column keeps its name, and so do look-ups by it
    // Fields of child tables pass through here too; without this test a child's auto-increment
    // field would overwrite the one recorded for this table.
    const bool proprio = tabelaDoCampo.compare(TabelaSemDB(), Qt::CaseInsensitive) == 0;
    if (proprio && atributo.Tipo.toUpper() == QLatin1String("FTAUTOINC"))
        _AutoInc = nome;
    if (platform::isTextType(novo->dataType()) || novo->dataType() == FieldType::Bytes)
        novo->setSize(atributo.Tamanho);
    novo->setDisplayLabel(atributo.Descricao);
    if (!atributo.Mascara.trimmed().isEmpty() && atributo.Tipo == QLatin1String("ftFloat"))
        novo->setDisplayFormat(atributo.Mascara);
    if (proprio && atributo.Incremento == 1)
        AutoIncremento = nome;
    // Updates and deletes find the row by its key fields alone.
    novo->setInWhere(atributo.Chave);
    novo->setInKey(atributo.Chave);
    // Ownership moves to destino here and novo is empty afterwards, so later steps must use the
    // returned pointer.
    platform::Field* campo = destino.addField(std::move(novo));

    // The lists describe the table alone, so fields made on a query stay out. They hold the
    // dictionary's name, which can differ from the field's name set above. Blobs and lookup fields
    // are kept out of FCamposLog.
    if (&destino == this) {
        XCAMPOS << nome;
        if (atributo.Tipo != QLatin1String("ftBlob") && atributo.TabelaLookup.isEmpty())
            FCamposLog << nome;
        if (atributo.Visivel)
            FCamposVisiveis << nome;
    }
    if (registra && !atributo.TabelaLookup.isEmpty())
        registraLookup(*campo, atributo);
}

// A field whose mask is "*!" keeps what is typed into it in upper case.
void TTB::maiusculoAoMudar(platform::Field& campo)
{
    // One of the two casts has to succeed, since the flag is read through binario when texto is
    // null. criaCampo keeps to this by attaching the handler to these two classes only.
    auto* texto = dynamic_cast<TZOLWideStringField*>(&campo);
    auto* binario = dynamic_cast<TZOLBlobField*>(&campo);
    bool& passando = texto ? texto->PassandoPeloValidate : binario->PassandoPeloValidate;
    if (!(texto ? texto->Maiusculo : binario->Maiusculo) || passando || campo.isNull())
        return;
    // Writing the converted text is itself a change to the field; the flag makes a nested call
    // return at once instead of converting again.
    passando = true;
    try {
        // A blob's rich text is reduced to plain text before it is upper-cased, so its formatting
        // does not survive the change.
        if (texto)
            campo.setAsString(Maiusculo(campo.text()));
        else
            campo.setAsString(Maiusculo(rtfToPlainText(campo.asString())));
    } catch (...) {
        // Left set after a failure, the flag would make the field ignore every later change.
        passando = false;
        throw;
    }
    passando = false;
}

// Fills a new record in a fixed order: dictionary defaults, GUID codes, then the key values from
// the master, which replace any default in the same field. The base class's step comes last, so it
// finds the values already in place.
void TTB::doOnNewRecord()
{
    if (const TSTabela* tabela = dicionario()) {
        for (const TSatrib& atributo : tabela->Campos) {
            if (atributo.ValorPadrao.trimmed().isEmpty() ||
                atributo.Tipo == QLatin1String("ftAggregate"))
                continue;
            // A default goes only into a field that is still null, and is set as text for the
            // field to convert.
            if (platform::Field* campo = findField(atributo.Campo); campo && campo->isNull())
                campo->setText(atributo.ValorPadrao);
        }
        for (const TSatrib& atributo : tabela->Campos) {
            if (atributo.Tipo != QLatin1String("ftGUID"))
                continue;
            platform::Field* campo = findField(atributo.Campo);
            if (!campo)
                continue;
            QString codigo = CodigoGUID();
            // Each code must compare greater than the last one given out, so smaller or equal ones
            // are thrown away: after "B2", "A9" is dropped and "C1" is kept.
            while (codigo <= FUltimoCodigoGerado)
                codigo = CodigoGUID();
            FUltimoCodigoGerado = codigo;
            campo->setAsString(codigo);
        }
    }

    platform::DataSet* m = mestre();
    if (m && !MasterFields.isEmpty()) {
        QList<std::pair<QString, QString>> pares;
        try {
            // If the two field lists cannot be paired, the message is shown, pares stays empty and
            // the record goes on without master values.
            pares = sqltabela::paresMestreDetalhe(FIndexFieldNames, MasterFields);
        } catch (const std::exception& erro) {
            MsgInfo(platform::errorMessage(erro), 396, 860);
        }
        for (const auto& [detalhe, campoMestre] : pares) {
            try {
                platform::Field& campo = fieldByName(detalhe);
                // A master still being inserted may not have its final key, so the detail gets a
                // placeholder: the current time for a date name, otherwise 0. When the master is
                // posted, gravaDetalhes writes the real value over it, for example 125 in place of
                // 0.
                if (m->state() == platform::DataSetState::Insert) {
                    if (tabela::nomeDeData(detalhe))
                        campo.setAsDateTime(platform::now());
                    else
                        campo.setAsString(QStringLiteral("0"));
                    // This field does not keep the 0 just written: it takes the master's
                    // cod_empresa or, where the master has no such field, its codigo.
                    if (detalhe.toUpper() == QLatin1String("COD_EMPRESA")) {
                        const platform::Field* empresa =
                            m->findField(QStringLiteral("cod_empresa"));
                        campo.setAsString(
                            empresa ? empresa->asString()
                                    : m->fieldByName(QStringLiteral("codigo")).asString());
                    }
                } else if (m->active()) {
                    // An open master that is not inserting already has its key, so the value is
                    // copied as it stands. A closed master leaves the field untouched.
                    const platform::Field& origem = m->fieldByName(campoMestre);
                    if (tabela::nomeDeData(campoMestre))
                        campo.setAsDateTime(origem.asDateTime());
                    else
                        campo.setValue(origem.value());
                }
            } catch (const std::exception& erro) {
                // The failure is caught inside the loop, so one bad pair does not keep the
                // remaining pairs from being filled.
                MsgInfo(platform::errorMessage(erro), 396, 860);
            }
        }
    }

    platform::ClientDataSet::doOnNewRecord();
    // A new record counts as an edit of this table: its own details stop applying their updates
    // until gravaDetalhes or cancelaDetalhes restores them.
    suspendeAplicacaoDosDetalhes();
}

// Builds one text from the table's description and the fields marked as descriptive, in dictionary
// order, such as "Produtos Código: 12 Nome: Caneta" with spaces as separators. Without a
// dictionary entry the text is empty.
QString TTB::DescritivoResgistro(bool pComQuebraLinha, bool PComDescricaoDaTabela,
                                 bool pComCodEmpresa)
{
    const TSTabela* tabela = dicionario();
    QString texto = PComDescricaoDaTabela && tabela ? tabela->Descricao_Tabela : QString();
    if (!tabela)
        return texto;
    const QString separador = pComQuebraLinha ? QStringLiteral("\r") : QStringLiteral(" ");
    // The separator goes in front of a part only when something precedes it, so the text neither
    // starts nor ends with one.
    auto acrescenta = [&](const QString& parte) {
        if (!texto.isEmpty())
            texto += separador;
        texto += parte;
    };
    for (const TSatrib& atributo : tabela->Campos) {
        const platform::Field* campo = findField(atributo.Campo);
        if (!campo)
            continue;
        // When asked for, this field is written even if it is blank, whereas a descriptive field
        // without text is left out.
        if (pComCodEmpresa && atributo.Campo.toUpper() == QLatin1String("COD_EMPRESA"))
            acrescenta(QStringLiteral("Cód. Empresa: ") + campo->asString());
        if (atributo.CampoDescritivo && !campo->text().isEmpty())
            acrescenta(atributo.Descricao + QStringLiteral(": ") + campo->text());
    }
    return texto;
}

}  // namespace zol
