// Around a post and a delete: required fields, rounding, codes, the deletion's traces and
// related tables; applying the changes; the set-based UPDATE and DELETE.

#include "framework/data/DictionaryNames.h"
#include "framework/data/SystemTrace.h"
#include "framework/data/TransactionScope.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/BusyCursor.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableServices.h"
#include "framework/library/Exception.h"
#include "framework/library/Messages.h"
#include "framework/library/Numbers.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {

// Surrounds each post and delete with the table's own work and sends the changes to the database.
// Before a post the record is checked, rounded and numbered; afterwards doAfterPost calls
// applyUpdates, which applies details first, then this table, then the copies of its columns held
// elsewhere. XAtualizaLookupFisico links the two ends: it is raised here when a copied column
// changed and lowered by applyUpdates. Update and DeleteTB take another path: an auxiliary table
// builds one statement, which runs in a transaction without touching loaded records.
void TTB::doBeforePost()
{
    // Lookups are not read again while the record is being checked and numbered.
    const bool ignoraAntes = FIgnoraCalcFields;
    FIgnoraCalcFields = true;
    struct Restaura {
        bool& flag;
        bool valor;
        ~Restaura() { flag = valor; }
    } restaura{FIgnoraCalcFields, ignoraAntes};

    // Comes first, so a record refused for an empty field has not used up a code.
    if (_VerificaSeCamposObrigatorios)
        verificaObrigatorios();
    arredondaDecimais();
    if (state() == platform::DataSetState::Insert)
        geraCodigosNaInclusao();
    platform::ClientDataSet::doBeforePost();
    // An insert is left out; the flag is raised for an edit that changed one of the columns listed
    // for this table. With a list such as NOME;CIDADE, a change in either is enough.
    if (state() == platform::DataSetState::Edit && FConnection) {
        // A copy that returns several columns is listed once, with all of them.
        for (const auto& [arquivo, retorno] : FConnection->CamposLookupGeral) {
            if (arquivo.compare(TabelaSemDB(), Qt::CaseInsensitive) != 0)
                continue;
            for (const QString& campo : itensDicionario(retorno, QLatin1Char(';')))
                if (const platform::Field* f = findField(campo); f && f->changed())
                    XAtualizaLookupFisico = true;
        }
    }
    gravaDetalhes();
}

void TTB::verificaObrigatorios()
{
    const TSTabela* tabela = dicionario();
    if (!tabela)
        return;
    for (const TSatrib& atributo : tabela->Campos) {
        // The code fields may still be empty here, since geraCodigosNaInclusao fills them later in
        // the same post.
        if (!atributo.Obrigatorio || atributo.Campo == AutoIncremento || atributo.Campo == _AutoInc)
            continue;
        const platform::Field* campo = findField(atributo.Campo);
        // A field that the table does not have is not demanded, and a text made of spaces counts
        // as empty.
        if (!campo || (!campo->isNull() && !campo->text().trimmed().isEmpty()))
            continue;
        MsgInfo(QStringLiteral(" O campo \"") + atributo.Descricao +
                    QStringLiteral("\" não pode estar vazio"),
                396, 860);
        // Ends the post; the user has already had the message.
        platform::abortSilently();
    }
}

void TTB::arredondaDecimais()
{
    const TSTabela* tabela = dicionario();
    if (!tabela)
        return;
    for (const TSatrib& atributo : tabela->Campos) {
        const int casas = CasasDecimaisDoAtributo(atributo);
        // Attributes with no decimal places are left alone, so nothing is rounded to a whole
        // number here.
        if (casas <= 0)
            continue;
        platform::Field* campo = findField(atributo.Campo);
        if (!campo || campo->isNull() || !tabela::ehCampoNumerico(*campo))
            continue;
        const double valor = campo->asFloat();
        const double arredondado = ArredondaCurr(casas, valor);
        // A field already at its places is not written, which keeps rounding from touching it
        // before doBeforePost asks for changed().
        if (arredondado != valor)
            campo->setAsFloat(arredondado);
    }
}

// The two code fields follow different rules: AutoIncremento is filled when it is null, so a code
// already given stays, while _AutoInc is overwritten. A result of zero or less from either
// generator leaves the field as it is.
void TTB::geraCodigosNaInclusao()
{
    if (!AutoIncremento.trimmed().isEmpty()) {
        if (platform::Field* campo = findField(AutoIncremento); campo && campo->isNull()) {
            const int codigo = Incremento();
            if (codigo > 0)
                campo->setAsInteger(codigo);
        }
    }
    // When both names point to the same field, as with COD and " cod", the second step is skipped
    // and does not replace the first code.
    if (_AutoInc.trimmed().toUpper() != AutoIncremento.trimmed().toUpper()) {
        const int codigo = AutoInc();
        if (codigo > 0)
            fieldByName(_AutoInc).setAsInteger(codigo);
    }
}

void TTB::doAfterPost()
{
    platform::ClientDataSet::doAfterPost();
    // A nested table does not apply changes itself, and neither does a table with _AplicaUpdates
    // off; they stay pending.
    if (_AplicaUpdates && !dataSetField() && changeCount() > 0)
        applyUpdates(-1);
    doAfterScroll();
}

void TTB::doBeforeDelete()
{
    platform::ClientDataSet::doBeforeDelete();
    XPosicaoDataChange = -1;
    // Read while the record still exists, since both log entries need its key.
    const QString chave = RetornaValoresIndicePrimario();
    if (servicosTabela().GravaLogTabela)
        servicosTabela().GravaLogTabela(*this, TabelaSemDB(), chave, QStringLiteral("APAGAR"));
    if (TabelaSemDB().toUpper() == QLatin1String("TSOL_MAX_OS"))
        GravaLogSistema(FConnection,
                        QStringLiteral("TB (") + name() + QStringLiteral(") : ") + chave);
    // The dependent rows go before the record itself, and an error among them stops this delete.
    esvaziaRelacionadas();
    devolveCodigo();
}

void TTB::esvaziaRelacionadas()
{
    for (TTB* relacionada : _XTabelaRelacionada) {
        // The table itself may be in its own list; emptying it from inside its own delete would
        // delete all its rows.
        if (!relacionada || relacionada == this || !relacionada->active())
            continue;
        relacionada->disableControls();
        try {
            relacionada->first();
            // Each deletion goes through that table's own doBeforeDelete, so its related tables
            // are emptied in turn.
            while (!relacionada->isEmpty())
                relacionada->deleteRecord();
        } catch (...) {
            relacionada->enableControls();
            throw;
        }
        relacionada->enableControls();
    }
}

void TTB::doAfterDelete()
{
    // Applied before the base class runs its handler, the reverse of doAfterPost, so a handler
    // after a delete finds the change already sent.
    if (_AplicaUpdates && !dataSetField())
        applyUpdates(-1);
    platform::ClientDataSet::doAfterDelete();
    XPosicaoDataChange = -1;
}

// Returns true once the record is deleted, and false for a closed or empty table, a refused
// question or a cancelled reason. pIgnoraMensagem skips the request for a reason along with the
// question, and XJutifica then stays empty.
bool TTB::Apaga(const QString& pMsg, TTipoMensagem pTipoMensagem, bool pIgnoraMensagem)
{
    XJutifica.clear();
    const QString pergunta =
        pMsg.trimmed().isEmpty() ? QStringLiteral("Deseja apagar o registro agora?") : pMsg;
    if (!active() || isEmpty()) {
        MsgInfo(QStringLiteral("Arquivo Vazio ! "), 396, 860);
        return false;
    }
    if (!pIgnoraMensagem) {
        switch (pTipoMensagem) {
            case tmsgInfo:
                // An information message asks nothing, so with this type the record is deleted
                // only when pIgnoraMensagem is set.
                return false;
            case tmsgConfirmacao:
                if (!MsgConfirmacao(pergunta, 396, 860))
                    return false;
                break;
            case tmsgConfirmacao2:
                if (!MsgConfirmacao2(pergunta, 396, 860))
                    return false;
                break;
        }
        if (_JustificaExclusao) {
            // Asks again until the reason has some text; cancelling gives up the deletion.
            for (;;) {
                QString motivo;
                if (!InputQuery(QStringLiteral("Justificar Exclusão"), QStringLiteral("Movivo:"),
                                motivo))
                    return false;
                if (!motivo.trimmed().isEmpty()) {
                    XJutifica = motivo;
                    break;
                }
            }
        }
    }
    deleteRecord();
    return true;
}

// The limit passed by the caller is not used: the base class is always given -1. The result is its
// error count, or 0 when there was nothing to apply.
int TTB::applyUpdates(int)
{
    // Lowers the flag on each way out, errors included, so a later post does not push copies
    // because of this one.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{XAtualizaLookupFisico};

    if (!_DesabilitaRelacionamento)
        aplicaDetalhes();
    int erros = 0;
    if (changeCount() > 0) {
        try {
            erros = platform::ClientDataSet::applyUpdates(-1);
            EmTransacao = false;
        } catch (const std::exception& erro) {
            throw Exception(platform::errorMessage(erro));
        }
    }
    const auto& empurra = servicosTabela().AtualizaLookupFisicoRegistroPosicionado;
    // Copies in other tables are refreshed only after all the changes were accepted, and only if a
    // function for it has been installed.
    if (erros == 0 && XAtualizaLookupFisico && !_IgnoraAtualizacaoLookupFisico && empurra) {
        Mensagem(QStringLiteral("Atualizando campos relacionados (lookup). Aguarde"));
        try {
            empurra(*this);
        } catch (const std::exception& erro) {
            FechaMensagem();
            throw Exception(platform::errorMessage(erro));
        }
        FechaMensagem();
    }
    return erros;
}

namespace {

// A statement of the table's own in the connection's transaction; its failure reaches the
// caller as the framework's error.
template <class Executa>
void emTransacao(TConnection& conexao, Executa executa)
{
    try {
        TransactionScope transacao(conexao);
        executa();
        // Reached only when executa did not throw.
        transacao.finish();
    } catch (const std::exception& erro) {
        throw Exception(platform::errorMessage(erro));
    }
}

}  // namespace

// Makes an auxiliary table on the same data, connection, index and master. The filters and the
// kind of statement are left to the caller, and the result belongs to the caller.
std::unique_ptr<TTB> TTB::tabelaDeAgregado(const QString& camposSlq,
                                           const QString& whereAdicional) const
{
    auto x = std::make_unique<TTB>(name() + QStringLiteral("_aux"));
    x->XIgonarFiltro = true;
    x->DataBaseName = DataBaseName;
    x->setConnection(FConnection);
    x->setIndexFieldNames(FIndexFieldNames);
    x->FMestre->setDataSource(MasterSource());
    x->MasterFields = MasterFields;
    x->setTableName(FTableName);
    x->setPacketRecords(-1);
    x->_IgnoraDoBeforeOpen = true;
    // Otherwise a first open would replace whereAdicional in FFiltro3 with the empty-key
    // condition.
    x->_TabelaVaziaPrimeiraExecucao = false;
    x->FFiltro3 = whereAdicional.trimmed();
    x->FCamposSlq = camposSlq;
    x->FSql.parametros() = FSql.parametros();
    return x;
}

// Changes the rows in the database with one statement. The rows already loaded are not read again,
// so the caller must reopen the table to see the new values.
void TTB::Update(const QString& Campos, const QString& WhereAdicional)
{
    TCursorEspera cursor;
    std::unique_ptr<TTB> x = tabelaDeAgregado(Campos, WhereAdicional);
    x->FTipoInsert = TSUpdate;
    x->FFilter = FFilter;
    x->FFiltered = FFiltered;
    x->_Filtro2 = _Filtro2;
    x->setPacketRecords(0);
    if (!FConnection)
        throw Exception(QStringLiteral("Connection não definido para ") + name());
    emTransacao(*FConnection, [&] {
        x->montaSql();
        TZOLQuery comando(FConnection);
        comando.setCommandText(x->xSqlDataSet->sql());
        // Follows setCommandText, because the values are assigned to the parameters of the new
        // text.
        comando.params().assignValues(x->xSqlDataSet->params());
        comando.execSql();
    });
}

void TTB::DeleteTB(const QString& WhereAdicional)
{
    {
        TCursorEspera cursor;
        std::unique_ptr<TTB> x = tabelaDeAgregado(QString(), WhereAdicional);
        x->FTipoInsert = TSDelete;
        x->FFilter = FFilter;
        x->FFiltered = FFiltered;
        x->_Filtro2 = _Filtro2;
        if (!FConnection)
            throw Exception(QStringLiteral("Connection não definido para ") + name());
        emTransacao(*FConnection, [&] {
            // Inside the transaction call, so an error in building the statement is reported in
            // the same way as one in running it.
            x->montaSql();
            x->xSqlDataSet->execSql();
        });
    }
    // The auxiliary table and the waiting cursor are gone by now. The reopen drops the deleted
    // rows from the screen; after a failed statement it is not reached and the table stays as it
    // was.
    close();
    open();
}

}  // namespace zol
