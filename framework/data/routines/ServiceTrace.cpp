/*
 * Fills a client dataset with the request lines tied to a work order, drawn from quotes, services
 * and stock. RastreioServico rebuilds the dataset's structure and then runs one step per origin,
 * each adding its rows to the same dataset. The steps share passo, which joins a select with the
 * common filter and its own ending, binds the work order and hands each row to that origin's copy
 * function. Since the steps only append, the structure must exist before them. A step reports a
 * failure in its TRetornoPadrao, which stops the trace but keeps the rows already posted.
 */
#include "framework/data/routines/ServiceTrace.h"

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/DatabaseRoutines.h"
#include "framework/library/Exception.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

using platform::FieldType;

// One column of the trace dataset. `tamanho` is the length of a text column, and is also where
// gravaTexto cuts; the other types carry 0.
struct CampoRastreio {
    const char* nome;
    FieldType tipo;
    int tamanho;
    const char* rotulo;  // empty: the name is shown
};

// The whole layout of the trace, in column order. The copy functions find their targets by these
// names, so a rename here must be repeated there. No origin fills all the columns: those it does
// not supply are left as the append set them.
const CampoRastreio kCampos[] = {
    {"produzido_para", FieldType::String, 100, "Produzido Para"},
    {"qtde_solicitada", FieldType::Float, 0, "Qtde. Solicitada"},
    {"pedido", FieldType::String, 20, "Pedido"},
    {"pedido_item", FieldType::String, 20, "Pedido Item"},
    {"prev_entrega", FieldType::DateTime, 0, "Previsão de Entrega do Serviço"},
    {"prev_entrega_orc", FieldType::DateTime, 0, "Previsão de Entrega do Orçamento"},
    {"dt_necessidade", FieldType::DateTime, 0, "Data da Necessidade do Item da Solicitação"},
    {"data_aprovacao_orc", FieldType::DateTime, 0, "Data Aprovação do Orçamento"},
    {"cod_solicitacao", FieldType::Integer, 0, "Cód. Solicitação"},
    {"situacao", FieldType::String, 20, "Situação"},
    {"cliente", FieldType::String, 100, "Cliente"},
    {"origem", FieldType::String, 20, "Origem"},
    {"numero_versao_orc", FieldType::String, 10, "Número/Versão do Orçamento"},
    {"numero_serv_solicitante", FieldType::String, 10, "Número do Serviço Solicitante"},
    {"responsavel", FieldType::String, 100, "Responsável"},
    {"cliente_entrega_orc", FieldType::String, 100, "Cliente de Entrega do Orçamento"},
    {"cod_produto", FieldType::Integer, 0, ""},
    {"n_servico", FieldType::String, 10, "Nº do serviço"},
    {"cod_ordem_servico", FieldType::String, 10, ""},
    {"cod_os_completo", FieldType::String, 15, ""},
    {"descricao_ordem_servico", FieldType::String, 100, ""},
    {"guid_lm", FieldType::String, 50, ""},
    {"guid_solicitacao", FieldType::String, 50, ""},
    {"qtde_entregue", FieldType::Float, 0, "Qtde. Entregue"},
    {"detalhe", FieldType::String, 100, ""},
    {"obs", FieldType::String, 1998, ""},
    {"qtde_solicitada_comprometida", FieldType::Float, 0, ""},
    {"cod_orcamento", FieldType::Integer, 0, ""},
    {"n_orcamento", FieldType::String, 20, ""},
    {"descricao_item_orcamento", FieldType::String, 500, ""},
    {"versao_orcamento", FieldType::String, 500, ""},
    {"cod_servico", FieldType::Integer, 0, "Código do serviço"},
    {"titulo_servico", FieldType::String, 100, "Título do serviço"},
    {"qtde_solicitada_disponivel", FieldType::Float, 0, ""},
    {"qtde_prod_total", FieldType::Float, 0, "Qtde. Produzida"},
    {"obs_para_producao", FieldType::String, 100, "Obs Para Produção"},
};

// Here `cod_os` of tsol_max_os is matched with the code of a quote, and `guid_lm` with a line of
// its items. The left joins keep a request line whose quote, customer or item is not found; those
// columns then come back null.
const QString kSelectOrcamento = QStringLiteral(
    "select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
    "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.cod_produto, "
    "coalesce(tsol_max_os.qtde,0) as "
    "qtde_solicitada, tsol_max_os.qtde_entregue, tsol_max_os.guid_lm, tsol_max.situacao, "
    "tsol_max.dt_necessidade, torcamento.codigo as cod_orcamento, torcamento.n_orcamento as "
    "n_orcamento, "
    "torcamento.versao as versao_orcamento, torcamento_itens.descricao as "
    "descricao_item_orcamento, "
    "torcamento_itens.obs_para_producao,  torcamento.responsavel, torcamento.dt_previsao_entrega "
    "as "
    "prev_entrega_orc, torcamento.dt_aprovacao as data_aprovacao_orc, torcamento.cliente_entrega "
    "as "
    "cliente_entrega_orc, torcamento_itens.n_pedido,torcamento_itens.n_pedido_item,  "
    "tcliente.codigo as "
    "cod_cliente, tcliente.nome as nome_cliente, tos.codigo as cod_servico, tos.n_os as n_servico, "
    "tos.titulo as titulo_servico, tos_aux.codigo as cod_ordem_servico, tos_aux.cod_os_completo as "
    "cod_os_completo, tos_aux.subtitulo as descricao_ordem_servico, tos.qtde_prod_total from "
    "tos_solicitacao_necessidade inner join tsol_max_os on "
    "(tos_solicitacao_necessidade.guid_solicitacao "
    "= tsol_max_os.guid_pai)  inner join tsol_max on (tsol_max_os.guid_pai = tsol_max.guid_linha) "
    "left "
    "join torcamento on (torcamento.cod_empresa = tsol_max_os.cod_empresa) and (torcamento.codigo "
    "= "
    "tsol_max_os.cod_os) left join tcliente on (tcliente.cod_empresa = torcamento.cod_empresa) and "
    "(tcliente.codigo = torcamento.cod_cliente) left join torcamento_itens on "
    "(torcamento_itens.cod_empresa = tsol_max_os.cod_empresa) and (torcamento_itens.guid_linha = "
    "tsol_max_os.guid_lm) left join tos on (tos.cod_empresa = tsol_max_os.cod_empresa) and "
    "(tos.codigo = "
    "tsol_max_os.cod_os) left join tos_aux on (tos_aux.cod_empresa = tsol_max_os.cod_empresa) and "
    "(tos_aux.cod_os = tsol_max_os.cod_os) and (tos_aux.codigo = tsol_max_os.cod_os_aux)");
// Here the quote is reached through its item: `guid_lm` finds the item, the item's `cod_orcamento`
// finds the quote, and the quote finds the customer. The joins must keep that order, since each
// uses columns of the one before. The service itself comes from `cod_os`, and its `dt_prevista` is
// read as `prev_entrega`.
const QString kSelectServico = QStringLiteral(
    "select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
    "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.cod_produto, "
    "coalesce(tsol_max_os.qtde,0) as "
    "qtde_solicitada, tsol_max_os.qtde_entregue, tsol_max_os.guid_lm, tsol_max.situacao, "
    "tsol_max.dt_necessidade, torcamento.codigo as cod_orcamento, torcamento.n_orcamento as "
    "n_orcamento, "
    "torcamento.versao as versao_orcamento, torcamento_itens.descricao as "
    "descricao_item_orcamento,  "
    "TORCAMENTO_ITENS.N_PEDIDO,TORCAMENTO_ITENS.N_PEDIDO_ITEM,  tcliente.codigo as cod_cliente, "
    "tcliente.nome as nome_cliente, tos.codigo as cod_servico, tos.n_os as n_servico, tos.titulo "
    "as "
    "titulo_servico, tos.dt_prevista as prev_entrega, tos_aux.codigo as cod_ordem_servico, "
    "tos_aux.cod_os_completo as cod_os_completo, tos_aux.subtitulo as descricao_ordem_servico, "
    "tos.qtde_prod_total from tos_solicitacao_necessidade inner join tsol_max_os on "
    "(tos_solicitacao_necessidade.guid_solicitacao = tsol_max_os.guid_pai)  inner join tsol_max on "
    "(tsol_max_os.guid_pai = tsol_max.guid_linha) left join torcamento_itens on "
    "(torcamento_itens.cod_empresa = tsol_max_os.cod_empresa) and (torcamento_itens.guid_linha = "
    "tsol_max_os.guid_lm) left join torcamento on (torcamento.cod_empresa = "
    "torcamento_itens.cod_empresa) and (torcamento.codigo = torcamento_itens.cod_orcamento) left "
    "join "
    "tcliente on (tcliente.cod_empresa = torcamento.cod_empresa) and (tcliente.codigo = "
    "torcamento.cod_cliente) left join tos on (tos.cod_empresa = tsol_max_os.cod_empresa) and "
    "(tos.codigo = tsol_max_os.cod_os) left join tos_aux on (tos_aux.cod_empresa = "
    "tsol_max_os.cod_empresa) and (tos_aux.cod_os = tsol_max_os.cod_os) and (tos_aux.codigo = "
    "tsol_max_os.cod_os_aux)");
// Reads the request line directly, without tsol_max_os, and counts only what is not committed. A
// line of 100 with 30 committed gives 70 as `qtde_solicitada`; if 50 were delivered, 20 of them
// against the committed part, `qtde_entregue` is 30. The tos row joined here is the traced work
// order itself.
const QString kSelectEstoque = QStringLiteral(
    " select tos_solicitacao_necessidade.cod_os, tos_solicitacao_necessidade.cod_solicitacao, "
    "tos_solicitacao_necessidade.guid_solicitacao, tsol_max.detalhe, tsol_max.situacao, "
    "tsol_max.obs, "
    "(tsol_max.qtde - coalesce(tsol_max.qtde_comprometida,0)) as qtde_solicitada, "
    "tsol_max.dt_necessidade, coalesce(tsol_max.qtde_comprometida,0) as "
    "qtde_solicitada_comprometida, "
    "(coalesce(tsol_max.qtde_entregue,0) - coalesce(tsol_max.qtde_entregue_compromet,0)) as "
    "qtde_entregue, tos.dt_prevista as prev_entrega,  (coalesce(tsol_max.qtde,0) - "
    "coalesce(tsol_max.qtde_comprometida,0)) as qtde_solicitada_disponivel, tos.qtde_prod_total "
    "from "
    "tos_solicitacao_necessidade inner join tsol_max on "
    "(tos_solicitacao_necessidade.guid_solicitacao = "
    "tsol_max.guid_linha) inner join tos on  (tos_solicitacao_necessidade.cod_empresa = "
    "tos.cod_empresa) "
    "and  (tos_solicitacao_necessidade.cod_os = tos.codigo)");

// The work order's own request lines; values are bound, and a work order 0 binds nulls,
// which no row equals.
const QString kFiltro = QStringLiteral(
    " where tos_solicitacao_necessidade.cod_empresa = :pCodEmpresa"
    " and tos_solicitacao_necessidade.cod_os = :pCodOS");

// The module of origin decides how `cod_os` is to be read: kSelectOrcamento takes it as a quote's
// code, so lines of other modules must stay out, or a service with the same number would be taken
// for a quote.
const QString kFimOrcamento = QStringLiteral(
    " and (tsol_max_os.modulo_origem = 'P88') order by "
    "tos_solicitacao_necessidade.cod_solicitacao ");
// The counterpart for services: only lines of this module have their `cod_os` read as the code of
// a service.
const QString kFimServico = QStringLiteral(
    " and (tsol_max_os.modulo_origem = 'M14') order by "
    "tos_solicitacao_necessidade.cod_solicitacao");
// Keeps only lines with a quantity left over: 100 with 30 committed leaves 70 and is listed, 30
// with 30 committed leaves 0 and is not. A null counts as 0.
const QString kFimEstoque = QStringLiteral(
    " and ((coalesce(tsol_max.qtde, 0) - coalesce(tsol_max.qtde_comprometida, 0)) > 0)"
    " order by tos_solicitacao_necessidade.cod_solicitacao");

const QString kErroRastreio = QStringLiteral("Erro ao realizar rastreio de serviço. Mensagem: ");

// Switches the dataset's controls off for the life of the object, so they come back on when a
// block is left by a return or an exception too. It cannot be copied, because each copy's
// destructor would switch them on once more. It keeps a reference, so the dataset must outlive it.
class ControlesDesligados {
public:
    explicit ControlesDesligados(platform::DataSet& dataSet) : dataSet_(dataSet)
    {
        dataSet_.disableControls();
    }
    ~ControlesDesligados() { dataSet_.enableControls(); }
    ControlesDesligados(const ControlesDesligados&) = delete;
    ControlesDesligados& operator=(const ControlesDesligados&) = delete;

private:
    platform::DataSet& dataSet_;
};

QString texto(const platform::DataSet& query, const char* coluna)
{
    return query.fieldByName(QString::fromLatin1(coluna)).asString();
}

// A text that is longer than its field is cut to the field's size: a long customer name
// must not cost the whole trace.
void gravaTexto(platform::Field& destino, const QString& valor)
{
    // A size of 0 sets no limit. With a size of 10, a text of 14 characters keeps its first 10.
    destino.setAsString(destino.size() > 0 ? valor.left(destino.size()) : valor);
}

// Texts and numbers as read (a null stays null); a date only when it is not zero.
void copiaValor(const platform::DataSet& query, platform::ClientDataSet& dataSet,
                const char* coluna, const char* campo = nullptr)
{
    const platform::Field& origem = query.fieldByName(QString::fromLatin1(coluna));
    // Without `campo`, the column and the field bear the same name; with it, a column such as
    // `nome_cliente` can go to the field `cliente`.
    platform::Field& destino = dataSet.fieldByName(QString::fromLatin1(campo ? campo : coluna));
    if (origem.isNull())
        return;
    // The target's type decides, not the column's: whatever the query returns for a text field is
    // read as text and cut to fit.
    switch (destino.dataType()) {
        case FieldType::DateTime:
            if (const platform::TDateTime valor = origem.asDateTime(); valor != 0)
                destino.setAsDateTime(valor);
            return;
        case FieldType::String:
            gravaTexto(destino, origem.asString());
            return;
        default:
            destino.setValue(origem.value());
            return;
    }
}

// Shorthand for columns whose name is the same in the select and in the dataset. A name added to a
// list must therefore exist in both.
void copiaValores(const platform::DataSet& query, platform::ClientDataSet& dataSet,
                  std::initializer_list<const char*> colunas)
{
    for (const char* coluna : colunas)
        copiaValor(query, dataSet, coluna);
}

// For texts put together in the code rather than read from one column. An empty text is written
// too, whereas copiaValor leaves the field alone when the column is null.
void gravaCampo(platform::ClientDataSet& dataSet, const char* campo, const QString& valor)
{
    gravaTexto(dataSet.fieldByName(QString::fromLatin1(campo)), valor);
}

using Copia = void (*)(const platform::DataSet&, platform::ClientDataSet&);

// Runs one origin's query and appends its rows through `copia`. Standard exceptions do not leave
// it: they become a false Result with the message, and rows posted before the failure stay in the
// dataset. It does not clear the dataset first.
TRetornoPadrao passo(TQEPConnection* connection, int codEmpresa, int codOS,
                     platform::ClientDataSet& dataSet, const QString& select, const QString& fim,
                     Copia copia)
{
    TRetornoPadrao retorno;
    retorno.Result = true;
    try {
        // Thrown inside the try, so a missing connection is reported with the same prefix as a
        // database error.
        if (!connection)
            throw Exception(QStringLiteral("Conexão não atribuída"));
        TZOLQuery query(connection);
        // The three pieces are simply put one after another, which is why the filter and each
        // ending begin with a space.
        query.setSql(AjustaSelectFrist(connection->TipoBanco(), select + kFiltro + fim));
        platform::Param& empresa = query.paramByName(QStringLiteral("pCodEmpresa"));
        platform::Param& os = query.paramByName(QStringLiteral("pCodOS"));
        if (codOS != 0) {
            empresa.setAsInteger(codEmpresa);
            os.setAsInteger(codOS);
        } else {
            // Only the type is given and no value, so the query still runs, finds no rows, and the
            // step ends as a success.
            empresa.setDataType(FieldType::Integer);
            os.setDataType(FieldType::Integer);
        }
        query.open();
        // Declared inside the try, so the controls are on again before the handler below prepares
        // the message.
        ControlesDesligados desligados(dataSet);
        for (query.first(); !query.eof(); query.next()) {
            try {
                copia(query, dataSet);
            } catch (...) {
                // A copy that fails midway leaves its new record open. Cancelling drops that
                // half-filled row, so that it is neither shown nor posted by a later operation;
                // the exception then goes on and ends the step.
                if (dataSet.state() == platform::DataSetState::Insert)
                    dataSet.cancel();
                throw;
            }
        }
        dataSet.first();
    } catch (const std::exception& erro) {
        retorno.Result = false;
        retorno.msg_retorno = kErroRastreio + platform::errorMessage(erro);
    }
    return retorno;
}

}  // namespace

TRetornoPadrao EstruturaRastreioServico(platform::ClientDataSet* dataSet)
{
    TRetornoPadrao retorno;
    if (!dataSet) {
        retorno.msg_retorno = QStringLiteral("O clientdataset não está criado");
        return retorno;
    }
    ControlesDesligados desligados(*dataSet);
    // The order matters: the dataset is closed before its structure changes, and the old fields
    // and definitions are cleared so that a second trace on the same dataset does not define each
    // name twice.
    dataSet->close();
    dataSet->clearFields();
    dataSet->fieldDefs().clear();
    for (const CampoRastreio& c : kCampos)
        dataSet->fieldDefs().add(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
    dataSet->createDataSet();
    // Labels can be set only now, because the fields come into being with createDataSet. Columns
    // with an empty label are skipped.
    for (const CampoRastreio& c : kCampos)
        if (*c.rotulo)
            dataSet->fieldByName(QString::fromLatin1(c.nome))
                .setDisplayLabel(QString::fromUtf8(c.rotulo));
    // The steps only append, so the dataset has to start out empty.
    dataSet->emptyDataSet();
    retorno.Result = true;
    return retorno;
}

void CopiaRastreioOrcamento(const platform::DataSet& query, platform::ClientDataSet& dataSet)
{
    const QString versao = texto(query, "versao_orcamento");
    // The slash appears only when there is a version: quote "1520" with version "2" gives
    // "1520/2", without one just "1520".
    const QString numeroVersao =
        texto(query, "n_orcamento") + (versao.isEmpty() ? QString() : QLatin1Char('/') + versao);
    dataSet.append();
    gravaCampo(dataSet, "origem", QStringLiteral("Orçamento"));
    // Uses the whole number and version, as in "Orçamento: 1520/2-" followed by the customer's
    // name; the separate `numero_versao_orc` field below is cut to its own 10 characters.
    gravaCampo(dataSet, "produzido_para",
               QStringLiteral("Orçamento: ") + numeroVersao + QLatin1Char('-') +
                   texto(query, "nome_cliente"));
    gravaCampo(dataSet, "numero_versao_orc", numeroVersao);
    copiaValor(query, dataSet, "N_PEDIDO", "pedido");
    copiaValor(query, dataSet, "N_PEDIDO_ITEM", "pedido_item");
    copiaValor(query, dataSet, "nome_cliente", "cliente");
    // The columns that keep their name. The quote's delivery date goes to `prev_entrega_orc`;
    // `prev_entrega` is not filled for this origin.
    copiaValores(query, dataSet,
                 {"cod_servico",
                  "n_servico",
                  "titulo_servico",
                  "cod_orcamento",
                  "n_orcamento",
                  "versao_orcamento",
                  "descricao_item_orcamento",
                  "qtde_solicitada",
                  "cod_solicitacao",
                  "situacao",
                  "responsavel",
                  "cliente_entrega_orc",
                  "prev_entrega_orc",
                  "data_aprovacao_orc",
                  "dt_necessidade",
                  "cod_produto",
                  "guid_solicitacao",
                  "qtde_entregue",
                  "guid_lm",
                  "qtde_prod_total",
                  "obs_para_producao"});
    // The post closes the new record, which is what tells passo's handler that there is nothing
    // left to cancel.
    dataSet.post();
}

void CopiaRastreioServico(const platform::DataSet& query, platform::ClientDataSet& dataSet)
{
    dataSet.append();
    gravaCampo(dataSet, "origem", QStringLiteral("Serviço"));
    // For service 87 titled "Base" this gives "Serviço: 87 Base", cut at the field's 100
    // characters.
    gravaCampo(dataSet, "produzido_para",
               QStringLiteral("Serviço: ") + texto(query, "cod_servico") + QLatin1Char(' ') +
                   texto(query, "titulo_servico"));
    // The customer is that of the quote behind the service; when the line has no quote item the
    // column is null and the field is left alone.
    copiaValor(query, dataSet, "nome_cliente", "cliente");
    // The service's number is stored twice: here as the requesting service and, through the list
    // below, under its own name.
    copiaValor(query, dataSet, "n_servico", "numero_serv_solicitante");
    copiaValores(query, dataSet,
                 {"qtde_solicitada", "cod_solicitacao", "situacao", "prev_entrega",
                  "dt_necessidade", "n_servico", "cod_ordem_servico", "cod_produto",
                  "guid_solicitacao", "cod_os_completo", "descricao_ordem_servico", "guid_lm",
                  "qtde_entregue", "cod_servico", "titulo_servico", "qtde_prod_total"});
    dataSet.post();
}

void CopiaRastreioEstoque(const platform::DataSet& query, platform::ClientDataSet& dataSet)
{
    dataSet.append();
    gravaCampo(dataSet, "origem", QStringLiteral("Estoque"));
    // The stock select reads no customer, quote or product, so the text is fixed and those columns
    // are not touched.
    gravaCampo(dataSet, "produzido_para", QStringLiteral("Estoque"));
    copiaValores(query, dataSet,
                 {"qtde_solicitada", "cod_solicitacao", "situacao", "detalhe", "qtde_entregue",
                  "obs", "qtde_solicitada_comprometida", "guid_solicitacao",
                  "qtde_solicitada_disponivel", "dt_necessidade", "qtde_prod_total"});
    dataSet.post();
}

// Adds only the rows that come from quotes. The dataset must already have the structure made by
// EstruturaRastreioServico, and a second call on it adds the same rows again.
TRetornoPadrao RastreioOrcamento(TQEPConnection* connection, int codEmpresa, int codOS,
                                 platform::ClientDataSet& dataSet)
{
    return passo(connection, codEmpresa, codOS, dataSet, kSelectOrcamento, kFimOrcamento,
                 CopiaRastreioOrcamento);
}

// Adds only the rows that come from services, on the same terms as RastreioOrcamento.
TRetornoPadrao RastreioServicoOrigem(TQEPConnection* connection, int codEmpresa, int codOS,
                                     platform::ClientDataSet& dataSet)
{
    return passo(connection, codEmpresa, codOS, dataSet, kSelectServico, kFimServico,
                 CopiaRastreioServico);
}

// Adds only the rows for stock, again to a dataset already structured. Lines that are fully
// committed do not appear.
TRetornoPadrao RastreioEstoque(TQEPConnection* connection, int codEmpresa, int codOS,
                               platform::ClientDataSet& dataSet)
{
    return passo(connection, codEmpresa, codOS, dataSet, kSelectEstoque, kFimEstoque,
                 CopiaRastreioEstoque);
}

TRetornoPadrao RastreioServico(TQEPConnection* connection, int codEmpresa, int codOS,
                               platform::ClientDataSet* dataSet)
{
    // The structure comes first because the steps look their fields up by name; if it fails, the
    // trace ends before the pointer is dereferenced.
    TRetornoPadrao retorno = EstruturaRastreioServico(dataSet);
    if (!retorno.Result)
        return retorno;
    using Passo = TRetornoPadrao (*)(TQEPConnection*, int, int, platform::ClientDataSet&);
    // This order is also the order of the rows: quotes, then services, then stock, each sorted by
    // request code. The first failing step ends the loop and its message is the one returned, so
    // later origins are then missing from the dataset.
    for (Passo p : {RastreioOrcamento, RastreioServicoOrigem, RastreioEstoque}) {
        retorno = p(connection, codEmpresa, codOS, *dataSet);
        if (!retorno.Result)
            break;
    }
    // Needed after a failure too: passo goes back to the first row only when its step succeeds.
    dataSet->first();
    return retorno;
}

}  // namespace zol
