// Master and details: a detail registered with its master follows the master's record,
// keeps its changes while the master is being edited, receives the master's new code and
// is saved and applied with it. With child tables on, the dictionary's children travel as
// nested rows inside the master's.

#include <QLoggingCategory>

#include "framework/data/DictionaryNames.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

Q_LOGGING_CATEGORY(lcTabelas, "zol.tables")

constexpr const char* kPrefixoFilho = "cst_";

platform::FieldType tipoDoParametroFilho(const QString& tipo)
{
    const QString t = tipo.toUpper();
    if (t == QLatin1String("FTDATE") || t == QLatin1String("FTDATETIME"))
        return platform::FieldType::DateTime;
    if (t == QLatin1String("FTFLOAT") || t == QLatin1String("FTCURRENCY") ||
        t.startsWith(QLatin1String("FTSISTEMAF")))
        return platform::FieldType::Float;
    if (t == QLatin1String("FTSTRING"))
        return platform::FieldType::String;
    return platform::FieldType::Integer;
}

}  // namespace

// ---------------------------------------------------------------- registration

// A registered table knows where it is registered, and each side tells the other when it
// goes, so that neither list keeps a table that no longer exists.
void TTB::RegistraDataSet(platform::ClientDataSet* xdataset)
{
    if (!xdataset || xdataset->name().isEmpty())
        return;
    for (const TTabelaRelaciona& item : XDataSetRelacionadas)
        if (item.Tabela == xdataset)
            return;
    if (auto* detalhe = dynamic_cast<TTB*>(xdataset)) {
        if (detalhe->xRegistradoEm && detalhe->xRegistradoEm != this)
            detalhe->xRegistradoEm->deRegistraDataSet(detalhe);
        detalhe->xRegistradoEm = this;
        detalhe->XDataSetRegistrado = true;
    }
    for (TTabelaRelaciona& item : XDataSetRelacionadas)
        if (!item.Tabela) {
            item = {xdataset, QString(), false};
            return;
        }
    XDataSetRelacionadas.push_back({xdataset, QString(), false});
}

void TTB::deRegistraDataSet(platform::ClientDataSet* xdataset)
{
    for (TTabelaRelaciona& item : XDataSetRelacionadas)
        if (item.Tabela == xdataset)
            item.Tabela = nullptr;
    if (auto* detalhe = dynamic_cast<TTB*>(xdataset); detalhe && detalhe->xRegistradoEm == this) {
        detalhe->xRegistradoEm = nullptr;
        detalhe->XDataSetRegistrado = false;
    }
}

// ---------------------------------------------------------------- following the master

void TTB::aoMudarDadosProprios(platform::Field* field)
{
    if (!field)
        atualizaDetalhes();
}

void TTB::atualizaDetalhes()
{
    if (xAtualizandoDetalhes || !active())
        return;
    const bool inserindo = state() == platform::DataSetState::Insert;
    const int registro = recNo();
    if (registro == XPosicaoDataChange && !inserindo)
        return;
    if ((_DesabilitaRelacionamento || controlsDisabled()) && !F_DisableControlsComponentesTela)
        return;
    xAtualizandoDetalhes = true;
    struct Libera {
        bool& flag;
        ~Libera() { flag = false; }
    } libera{xAtualizandoDetalhes};
    const std::vector<TTabelaRelaciona> detalhes = XDataSetRelacionadas;
    for (const TTabelaRelaciona& item : detalhes) {
        auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
        if (!detalhe || detalhe->MasterFields.isEmpty() || !detalhe->XCamposCriados ||
            detalhe->dataSetField())
            continue;
        if (isEmpty()) {
            detalhe->TabelaVazia();
        } else {
            detalhe->close();
            detalhe->open();
            if (detalhe->isEmpty())
                detalhe->doAfterScroll();
        }
    }
    XPosicaoDataChange = registro;
}

// ---------------------------------------------------------------- editing the master

void TTB::doBeforeEdit()
{
    platform::ClientDataSet::doBeforeEdit();
    suspendeAplicacaoDosDetalhes();
}

void TTB::suspendeAplicacaoDosDetalhes()
{
    if (XEditandoFilhos)
        return;
    if (!_DesabilitaRelacionamento) {
        for (TTabelaRelaciona& item : XDataSetRelacionadas) {
            auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
            if (!detalhe || detalhe->MasterFields.isEmpty())
                continue;
            item.XAplicaUpdates = detalhe->_AplicaUpdates;
            detalhe->_AplicaUpdates = false;
        }
    }
    XEditandoFilhos = true;
}

void TTB::restauraAplicacaoDosDetalhes()
{
    if (XEditandoFilhos)
        for (TTabelaRelaciona& item : XDataSetRelacionadas)
            if (auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
                detalhe && !detalhe->MasterFields.isEmpty())
                detalhe->_AplicaUpdates = item.XAplicaUpdates;
    XEditandoFilhos = false;
}

// The master's post carries its key, new code included, into its details, saves them and
// applies their changes.
void TTB::gravaDetalhes()
{
    if (!_DesabilitaRelacionamento) {
        const bool inserindo = state() == platform::DataSetState::Insert;
        for (const TTabelaRelaciona& item : std::vector<TTabelaRelaciona>(XDataSetRelacionadas)) {
            auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
            if (!detalhe || detalhe->MasterFields.isEmpty() || !detalhe->active())
                continue;
            if (inserindo) {
                const auto pares = sqltabela::paresMestreDetalhe(detalhe->IndexFieldNames(),
                                                                 detalhe->MasterFields);
                for (int r = detalhe->recordCount(); r >= 1; --r) {
                    detalhe->setRecNo(r);
                    detalhe->edit();
                    for (const auto& [campoDetalhe, campoMestre] : pares)
                        detalhe->fieldByName(campoDetalhe)
                            .setValue(fieldByName(campoMestre).value());
                    detalhe->post();
                }
            }
            auto editando = [detalhe] {
                const platform::DataSetState e = detalhe->state();
                return e == platform::DataSetState::Edit || e == platform::DataSetState::Insert;
            };
            if (editando())
                detalhe->post();
            if (editando())
                throw Exception(QStringLiteral("Erro ao gravar tabela filho \rTabela: ") +
                                detalhe->TableName() + QStringLiteral("\rTB: ") + detalhe->name());
            if (detalhe->temAlteracoesPendentes())
                detalhe->applyUpdates(-1);
        }
    }
    restauraAplicacaoDosDetalhes();
}

void TTB::doAfterCancel()
{
    platform::ClientDataSet::doAfterCancel();
    cancelaDetalhes();
}

void TTB::cancelaDetalhes()
{
    if (!_DesabilitaRelacionamento)
        for (const TTabelaRelaciona& item : XDataSetRelacionadas)
            if (auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
                detalhe && !detalhe->MasterFields.isEmpty() && detalhe->active())
                detalhe->cancelUpdates();
    restauraAplicacaoDosDetalhes();
}

// Changes of its own or of a detail further down, which its apply carries with it.
bool TTB::temAlteracoesPendentes() const
{
    if (changeCount() > 0)
        return true;
    for (const TTabelaRelaciona& item : XDataSetRelacionadas) {
        const auto* detalhe = dynamic_cast<const TTB*>(item.Tabela);
        if (detalhe && detalhe != this && detalhe->active() && !detalhe->dataSetField() &&
            detalhe->temAlteracoesPendentes())
            return true;
    }
    return false;
}

void TTB::aplicaDetalhes()
{
    for (const TTabelaRelaciona& item : std::vector<TTabelaRelaciona>(XDataSetRelacionadas)) {
        auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
        // Nested rows go with this table's own.
        if (!detalhe || !detalhe->active() || detalhe->dataSetField() ||
            !detalhe->temAlteracoesPendentes())
            continue;
        const bool desabilita = !detalhe->controlsDisabled();
        if (desabilita)
            detalhe->disableControls();
        try {
            detalhe->GetBookmark();
            detalhe->applyUpdates(0);
            detalhe->GotoBookMark();
        } catch (...) {
            if (desabilita)
                detalhe->enableControls();
            throw;
        }
        if (desabilita)
            detalhe->enableControls();
    }
}

// ---------------------------------------------------------------- nested child tables

void TTB::setDataSetFieldZOL(platform::DataSet* pai)
{
    FDataSetFieldZOL = pai;
}

void TTB::setDataSetFieldZOLCampoDataSet(const QString& campo)
{
    QString nome = campo.trimmed();
    if (!nome.isEmpty() && !nome.startsWith(QLatin1String(kPrefixoFilho), Qt::CaseInsensitive))
        nome = QLatin1String(kPrefixoFilho) + nome;
    FDataSetFieldZOLCampoDataSet = nome;
    if (nome.isEmpty()) {
        setDataSetField(nullptr);
        return;
    }
    if (auto* pai = dynamic_cast<TTB*>(FDataSetFieldZOL)) {
        if (auto* campoPai = dynamic_cast<platform::DataSetField*>(pai->findField(nome)))
            setDataSetField(campoPai);
        pai->RegistraDataSet(this);
    }
}

// One nested field per child whose rows travel with this table's: a child this table made
// the query of or, on a nested table, one its parent's rows carry. A child left out has no
// rows, and a field waiting for them would fail the open.
void TTB::criaCamposFilhos()
{
    auto viajam = [this](const QString& campo) {
        if (const platform::DataSetField* pai = dataSetField()) {
            const std::shared_ptr<platform::FieldDefs> defs = pai->childDefs();
            return defs && defs->find(campo);
        }
        for (const auto& consulta : xTabelasFilhos)
            if (consulta->name().compare(campo, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString nome = TabelaSemDB().toUpper();
    for (const TSTabela& filho : std::vector<TSTabela>(XTabelasSistema)) {
        if (filho.TabelaPai.toUpper() != nome || TQEPConnection::PosTabela(filho.NomeTabela) < 0)
            continue;
        const QString campo = QLatin1String(kPrefixoFilho) + filho.NomeTabela;
        if (!findField(campo) && viajam(campo))
            criaCampo(*this, campo, false, true);
    }
    XCriadoCamposDataSet = true;
}

// One query per child table, on a data source of its parent's query, so that the provider
// reads each master row's children with it; the children's own children follow. A child
// whose name or relation the dictionary holds wrong is reported and left out with the
// children below it (the master then has no nested field for it); the master and the other
// children open. The message names the child; why it was left out goes to the log.
void TTB::criaConsultasFilhas()
{
    xTabelasFilhos.clear();
    xDataSourceRelacionamentos.clear();
    if (dataSetField())
        return;
    std::function<void(platform::Query&, const QString&)> filhosDe = [&](platform::Query& pai,
                                                                         const QString& nomePai) {
        for (const TSTabela& filho : std::vector<TSTabela>(XTabelasSistema)) {
            if (filho.TabelaPai.toUpper() != nomePai.toUpper() ||
                TQEPConnection::PosTabela(filho.NomeTabela) < 0)
                continue;
            std::unique_ptr<TZOLQuery> consulta;
            try {
                consulta = consultaFilha(filho);
            } catch (const std::exception& erro) {
                const QString mensagem = QStringLiteral("Erro criando tabela relacionada ") +
                                         filho.NomeTabela + QStringLiteral(" em ") + name();
                qCWarning(lcTabelas).noquote()
                    << mensagem + QStringLiteral(": ") + platform::errorMessage(erro);
                MsgErro(mensagem, QStringLiteral("Erro"));
                continue;
            }
            auto fonte = std::make_unique<platform::DataSource>(&pai);
            consulta->setMasterSource(fonte.get());
            platform::Query& criada = *consulta;
            xDataSourceRelacionamentos.push_back(std::move(fonte));
            xTabelasFilhos.push_back(std::move(consulta));
            filhosDe(criada, filho.NomeTabela);
        }
    };
    filhosDe(*xSqlDataSet, TabelaSemDB());
}

// The query of one child table: its rows whose relation fields equal the parent row's, each
// parameter typed as the child's field. Raises on a name that fails its check or a relation
// field the child does not have.
std::unique_ptr<TZOLQuery> TTB::consultaFilha(const TSTabela& filho)
{
    const TTipoBanco tipoBanco = xSqlDataSet->XTpBanco;
    QString sql = QStringLiteral(" select * from ") +
                  nomeDicionario(tipoBanco, filho.NomeTabela,
                                 {"SARQUIVO.NOME_ARQUIVO", filho.NomeTabela, {}}) +
                  QStringLiteral(" where ");
    if (filho.RelacionamentoTabelaPai.empty())
        throw Exception(QStringLiteral("Sem relacionamento com a tabela pai: ") + filho.NomeTabela);
    QList<std::pair<QString, platform::FieldType>> tipos;
    for (size_t i = 0; i < filho.RelacionamentoTabelaPai.size(); ++i) {
        const TSRelacionaTabelaPai& par = filho.RelacionamentoTabelaPai[i];
        const QString campoFilho = nomeDicionario(
            tipoBanco, par.CampoFilho, {"SARQ_RELACIONA_PAI.CAMPO_FILHO", filho.NomeTabela, {}});
        const QString campoPai = nomeDicionario(
            tipoBanco, par.CampoPai, {"SARQ_RELACIONA_PAI.CAMPO_PAI", filho.NomeTabela, {}});
        int tabelaFilho = -1;
        const int posicao = TQEPConnection::PosCampo(filho.NomeTabela, campoFilho, tabelaFilho);
        if (posicao < 0)
            throw Exception(QStringLiteral("Campo não encontrado ") + filho.NomeTabela +
                            QLatin1Char(' ') + campoFilho);
        if (i > 0)
            sql += QStringLiteral(" and ");
        sql += QLatin1Char(' ') + campoFilho + QStringLiteral(" =:") + campoPai;
        tipos.append(
            {campoPai, tipoDoParametroFilho(
                           XTabelasSistema[size_t(tabelaFilho)].Campos[size_t(posicao)].Tipo)});
    }
    auto consulta =
        std::make_unique<TZOLQuery>(FConnection, QLatin1String(kPrefixoFilho) + filho.NomeTabela);
    consulta->setSql(sql);
    // The nested rows arrive in the dictionary's types, as the table that shows them reads them.
    for (const TSatrib& atributo : std::vector<TSatrib>(filho.Campos))
        criaCampo(*consulta, atributo.Campo, false, false, filho.NomeTabela);
    for (const auto& [nomeParametro, tipo] : tipos)
        if (platform::Param* p = consulta->params().find(nomeParametro))
            p->setDataType(tipo);
    return consulta;
}

}  // namespace zol
