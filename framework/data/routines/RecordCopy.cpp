/*
 * Copies the current record of one dataset into a new record of another, matching fields by name,
 * and builds the descriptive text of a unit-of-measure format. copiaTabela serves framework
 * tables: campoModificavel filters the source's fields, atributoDicionario tells which target
 * fields are keys, and the record is then posted and applied on request. copiaClientDataSet is the
 * plain form, with no key or company filter. Neither copy moves the source, so the caller must
 * place it on the wanted record first. DescricaoMedidasME stands apart and only reads the
 * database.
 */
#include "framework/data/routines/RecordCopy.h"

#include <QList>
#include <utility>

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// A real as the system writes one in a text: up to 15 significant digits, the regional
// decimal separator.
QString textoDeReal(double valor)
{
    // The 'g' format drops trailing zeros and writes a point whatever the locale, so 2.50 becomes
    // "2.5" and, with a comma as the regional separator, "2,5".
    QString texto = QString::number(valor, 'g', 15);
    texto.replace(QLatin1Char('.'), platform::formatSettings().decimalSeparator);
    return texto;
}

}  // namespace

bool campoModificavel(const platform::Field& campo)
{
    return campo.fieldKind() == platform::FieldKind::Data && !campo.readOnly();
}

const TSatrib* atributoDicionario(const platform::DataSet& dados, const platform::Field& campo)
{
    // The cast gives null for a dataset that is not a TTB; the -1 then leads to the null return
    // below.
    const auto* tabela = dynamic_cast<const TTB*>(&dados);
    const int posicao = tabela ? TQEPConnection::PosTabela(tabela->TabelaSemDB()) : -1;
    if (posicao < 0 || posicao >= int(XTabelasSistema.size()))
        return nullptr;
    const auto& campos = XTabelasSistema[std::size_t(posicao)].Campos;
    const int i = campo.index();
    // The position is only a first try: it counts when the name found there agrees, ignoring case.
    // Otherwise the search by name below decides.
    if (i >= 0 && i < int(campos.size()) &&
        campos[std::size_t(i)].Campo.compare(campo.fieldName(), Qt::CaseInsensitive) == 0)
        return &campos[std::size_t(i)];
    for (const TSatrib& c : campos)
        if (c.Campo.compare(campo.fieldName(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

double copiaTabela(platform::DataSet& origem, TTB& destino, bool eventoNovo, bool aplicar,
                   bool copiarEmpresa, bool gravar)
{
    {
        // The table's own defaults belong to its new record; the screen's event is the caller's
        // choice.
        std::function<void(platform::DataSet&)> eventoDaTela;
        // The swap leaves the target without a screen event while the record is appended.
        if (!eventoNovo)
            std::swap(eventoDaTela, destino.onNewRecord);
        struct Devolve {
            std::function<void(platform::DataSet&)>& evento;
            std::function<void(platform::DataSet&)>& guardado;
            bool trocado;
            // Puts the screen's event back when the block ends, also when append throws. It is
            // declared after the variable it refers to, so it is destroyed first and the reference
            // still holds.
            ~Devolve()
            {
                if (trocado)
                    std::swap(evento, guardado);
            }
        } devolve{destino.onNewRecord, eventoDaTela, !eventoNovo};
        // This runs outside the try blocks below, so a failing append reaches the caller, unlike a
        // failing field, post or apply.
        destino.append();
    }
    for (const platform::Field* campo : origem.fields()) {
        if (!campoModificavel(*campo))
            continue;
        platform::Field* alvo = destino.findField(campo->fieldName());
        if (!alvo)
            continue;
        if (!copiarEmpresa &&
            campo->fieldName().compare(QLatin1String("COD_EMPRESA"), Qt::CaseInsensitive) == 0)
            continue;
        // The key must stay as the new record set it: copied from a source in the same table, it
        // would repeat the key of the source's own record.
        if (const TSatrib* atributo = atributoDicionario(destino, *alvo);
            atributo && atributo->Chave)
            continue;
        try {
            alvo->setValue(campo->value());
        } catch (const std::exception&) {
            // One field that refuses its value does not stop the copy.
        }
    }
    // The setting is saved rather than assumed to be on, so a table that had the check off keeps
    // it off.
    const bool verificava = destino._VerificaSeCamposObrigatorios;
    try {
        destino._VerificaSeCamposObrigatorios = false;
        // Without `gravar` the record is left unposted for the caller to go on with; `aplicar` is
        // looked at separately.
        if (gravar)
            destino.post();
        // Restored before the updates are applied, so only the post itself runs without the check.
        destino._VerificaSeCamposObrigatorios = verificava;
        if (aplicar)
            destino.ApplyUpdates(-1);
    } catch (const std::exception&) {
        // The caller looks at the record it got; the table checks its next posts again.
        destino._VerificaSeCamposObrigatorios = verificava;
    }
    return 0;
}

double copiaClientDataSet(platform::DataSet& origem, platform::DataSet& destino)
{
    destino.append();
    for (const platform::Field* campo : origem.fields()) {
        if (!campoModificavel(*campo))
            continue;
        try {
            if (platform::Field* alvo = destino.findField(campo->fieldName()))
                alvo->setValue(campo->value());
        } catch (const std::exception&) {
        }
    }
    // Unlike in copiaTabela, a failing post is not caught here and reaches the caller.
    destino.post();
    return 0;
}

QString DescricaoMedidasME(int empresa, int tipo, int formato, double medida1, double medida2,
                           double medida3, double medida4, TQEPConnection* conexao)
{
    // The columns are read as they are and the text is put together here: concatenation
    // differs by kind ("||" is a logical OR on MySQL, "+" on SQL Server yields null for a
    // null part), and the measures then never become part of the statement.
    try {
        TZOLQuery consulta(conexao);
        consulta.setSql(QStringLiteral(
            "select ttipo_me.descricao as tipo, tformato_me.descricao as formato, "
            "tformato_me.descricao_d1, "
            "tformato_me.descricao_d2, tformato_me.descricao_d3, tformato_me.descricao_d4 "
            "from ttipo_me, tformato_me "
            "where ttipo_me.cod_empresa = :pEMPRESA and tformato_me.cod_empresa = :pEMPRESA2 "
            "and ttipo_me.codigo = :pTIPO and tformato_me.codigo = :pFORMATO"));
        consulta.paramByName(QStringLiteral("pEMPRESA")).setAsInteger(empresa);
        consulta.paramByName(QStringLiteral("pEMPRESA2")).setAsInteger(empresa);
        consulta.paramByName(QStringLiteral("pTIPO")).setAsInteger(tipo);
        consulta.paramByName(QStringLiteral("pFORMATO")).setAsInteger(formato);
        consulta.open();
        // The query pairs the type's row with the format's row, so if either is missing there is
        // no row, and the result is empty without a message.
        if (consulta.isEmpty())
            return {};
        QString texto = consulta.fieldByName(QStringLiteral("tipo")).asString() + QLatin1Char(' ') +
                        consulta.fieldByName(QStringLiteral("formato")).asString() +
                        QStringLiteral(" -   ");
        const double medidas[] = {medida1, medida2, medida3, medida4};
        for (int n = 0; n < 4; ++n) {
            const platform::Field& nome =
                consulta.fieldByName(QStringLiteral("descricao_d%1").arg(n + 1));
            if (nome.isNull() || nome.asString().isEmpty())
                continue;
            if (n > 0)
                texto += QStringLiteral("   x   ");
            // With both names "mm", measures 10 and 2.5 and a decimal comma, the loop writes "10
            // mm   x   2,5 mm".
            texto += textoDeReal(medidas[n]) + QLatin1Char(' ') + nome.asString();
        }
        return texto;
    } catch (const std::exception& erro) {
        messagePresenter().showSystemMessage(QStringLiteral("Informação"),
                                             QString::fromUtf8(erro.what()));
        return {};
    }
}

}  // namespace zol
