// The record search: the table's search component or the standard search window picks a
// record and the table is reopened on it; the advanced search window; small utilities.

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/FieldSearch.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/OpenScreens.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// The windows come from a registration made elsewhere. A null one becomes an exception here, so
// callers use the reference without a check of their own.
TJanelasPesquisa& janelas()
{
    TJanelasPesquisa* registradas = janelasPesquisa();
    if (!registradas)
        throw Exception(
            QStringLiteral("As janelas de pesquisa não estão disponíveis neste programa."));
    return *registradas;
}

// A date typed as dd/mm/yyyy, or 1/1/1989 when there is none.
QVariant dataDoTexto(const QString& texto)
{
    // Blank text takes the default, and text that parseDate cannot read ends on the same 1 January
    // 1989, so a search value can be built from either.
    const QString t = texto.trimmed().isEmpty() ? QStringLiteral("1/1/1989") : texto;
    const std::optional<platform::TDateTime> data = platform::parseDate(t);
    return platform::toQDate(data ? *data : platform::encodeDate(1989, 1, 1));
}

}  // namespace

// A function-local static is built at the first call, so the hook can be filled even from another
// source's static initialiser.
platform::Hook<TDialogoPesquisaCampo>& dialogoPesquisaCampoHook()
{
    static platform::Hook<TDialogoPesquisaCampo> hook;
    return hook;
}

// Returns true only when a record was chosen. The search component, when FPesquisa is one, gives a
// key for Posiciona; otherwise the window runs and the index fields of the chosen record, or of
// the one held before a cancel, become an equality filter.
bool TTB::Pesquisa(const QString& NomePesquisa, int cod_empresa)
{
    MessagePresenter& apresentador = messagePresenter();
    apresentador.normalizeTopMostWindows();
    // The destructor puts the topmost windows back on every way out below, the early returns and
    // exceptions included.
    struct Restaura {
        MessagePresenter& apresentador;
        ~Restaura() { apresentador.restoreTopMostWindows(); }
    } restaura{apresentador};

    if (auto* componente = dynamic_cast<TPesquisaComponente*>(FPesquisa)) {
        componente->setNomePesquisa(NomePesquisa);
        const QString chave = componente->Executa();
        if (chave.trimmed().isEmpty())
            return false;
        // The flag is off only while Posiciona runs, and its old value returns on success and on
        // an exception alike.
        const bool vaziaAntes = _TabelaVaziaPrimeiraExecucao;
        _TabelaVaziaPrimeiraExecucao = false;
        try {
            Posiciona(chave);
        } catch (...) {
            _TabelaVaziaPrimeiraExecucao = vaziaAntes;
            throw;
        }
        _TabelaVaziaPrimeiraExecucao = vaziaAntes;
        return true;
    }

    // Fetched before Refresh, so a program without search windows fails here with the table still
    // untouched.
    TJanelasPesquisa& fabrica = janelas();
    Refresh();
    SeparaIndices(FIndexFieldNames);
    // SeparaIndices leaves its result in the member XIndices, which is split again after the
    // window closes, hence the copy.
    const QStringList camposAntes = XIndices;
    QStringList valoresAntes;
    // The current record's index values are kept as text for a cancelled search. A field not found
    // adds an empty string, so that values and names keep the same positions.
    if (active())
        for (const QString& campo : camposAntes) {
            const platform::Field* f = findField(campo.trimmed());
            valoresAntes << (f ? f->asString() : QString());
        }
    const QString indiceSalvo = FIndexFieldNames;

    TParametrosPesquisa parametros;
    parametros.conexaoTabela = FConnection;
    // The table's own connection serves the queries when XConexao is set or there is no
    // _ConnectionLocal; otherwise the local one does.
    parametros.conexaoConsultas =
        XConexao ? FConnection.data() : (_ConnectionLocal ? _ConnectionLocal : FConnection.data());
    parametros.captionBotao1 = UserCaption1;
    parametros.captionBotao2 = UserCaption2;
    parametros.cliqueBotao1 = [this](QObject* sender) { DoUserButtom1(sender); };
    parametros.cliqueBotao2 = [this](QObject* sender) { DoUserButtom2(sender); };
    // A master decides the company: its codigo when it is TEMPRESA itself, its cod_empresa
    // otherwise. The cod_empresa argument counts only without a master, and 0 there leaves the
    // parameter unset.
    if (platform::DataSet* m = mestre()) {
        const TTB* mt = mestreTTB();
        const QString tabelaMestre = mt ? mt->TableName().toUpper() : QString();
        const bool empresa = tabelaMestre == QLatin1String("TEMPRESA") ||
                             tabelaMestre == QLatin1String("TEMPRESA.DB");
        parametros.codEmpresa =
            m->fieldByName(empresa ? QStringLiteral("codigo") : QStringLiteral("cod_empresa"))
                .value();
    } else if (cod_empresa != 0) {
        parametros.codEmpresa = cod_empresa;
    }
    parametros.tabela = TabelaSemDB();
    parametros.nomePesquisa = NomePesquisa.toUpper();
    parametros.filtro2 = _Filtro2;
    parametros.tabelaPesquisa = _TTBPesquisa;
    parametros.filtrado = _TrazerPesquisaFiltrada;
    // Read before the window is made, because the window is handed this table and could change its
    // filter state.
    const bool filtradoAntes = FFiltered;

    std::unique_ptr<TJanelaPesquisa> janela = fabrica.criaPesquisa(*this, parametros);
    janela->ShowModal();
    // This way out leaves the filter as the window left it and does not set XverificaPesquisa,
    // unlike a plain cancel.
    if (janela->xIgnorarPesquisa())
        return false;
    const bool escolhido = janela->XOK();

    QStringList campos;
    QVariantList valores;
    if (escolhido) {
        if (!filtradoAntes)
            _Filtro2 = QStringLiteral(" ");
        // With _TTBPesquisa set, no filter is built here or below, and the table is not reopened
        // by this method.
        if (!_TTBPesquisa) {
            SeparaIndices(indiceSalvo);
            campos = XIndices;
            platform::DataSet* registro = janela->DSXTB();
            // The values come from the window's dataset, not from this table, so that dataset
            // needs every index field. With "CODIGO;DTVENDA", CODIGO goes through valorDeCampo as
            // text and a filled DTVENDA becomes a date; a null date also takes the text way.
            for (const QString& campo : campos) {
                const platform::Field& f = registro->fieldByName(campo.trimmed());
                if (tabela::nomeDeData(campo) && !f.isNull())
                    valores << platform::toQDate(f.asDateTime());
                else
                    valores << valorDeCampo(campo.trimmed(), f.asString());
            }
            setIndexFieldNames(indiceSalvo);
        }
    } else {
        setPacketRecords(1);
        if (!_TTBPesquisa) {
            _Filtro2.clear();
            campos = camposAntes;
            // Each index field still gets a value when the table was closed or empty: value(i)
            // past the end gives an empty string, which becomes 1/1/1989 for a date name and "0"
            // for the others.
            for (int i = 0; i < campos.size(); ++i) {
                const QString texto = valoresAntes.value(i);
                if (tabela::nomeDeData(campos.at(i)))
                    valores << dataDoTexto(texto);
                else
                    valores << valorDeCampo(campos.at(i).trimmed(),
                                            texto.isEmpty() ? QStringLiteral("0") : texto);
            }
        }
    }

    if (!_TTBPesquisa) {
        QStringList condicoes;
        // Both branches above add exactly one value per field, which at(i) relies on. Fields
        // COD_EMPRESA and CODIGO give "COD_EMPRESA = :a and CODIGO = :b", where a and b stand for
        // the names nomeParametro returns for the two values.
        for (int i = 0; i < campos.size(); ++i)
            condicoes << campos.at(i).trimmed() + QStringLiteral(" = :") +
                             nomeParametro(valores.at(i));
        const QString condicao = condicoes.join(QStringLiteral(" and "));
        if (!condicao.isEmpty()) {
            setFilter(condicao);
            setFiltered(true);
            // A closed table opens with the new filter. One already open is reopened only while
            // FEmTabelaVazia is set; otherwise setting the filter is all that happens here.
            if (!active()) {
                open();
            } else if (FEmTabelaVazia) {
                close();
                open();
            }
        } else {
            // Without index fields there is no condition, and the table goes to TabelaVazia
            // instead of being opened unfiltered.
            TabelaVazia();
        }
    }
    XverificaPesquisa = true;
    return escolhido;
}

// The search window reaches this through the lambda given in Pesquisa. When no handler is set, the
// click does nothing.
void TTB::DoUserButtom1(QObject* Sender)
{
    if (UserButtom1)
        UserButtom1(Sender, nullptr);
}

void TTB::DoUserButtom2(QObject* Sender)
{
    if (UserButtom2)
        UserButtom2(Sender, nullptr);
}

// The table qualifies when both its sarquivo row and the module of that row have pesquisa_avancada
// at 1. The condition on sadmmod also drops rows without a module, in spite of the outer join. A
// blank argument means this table.
bool TTB::PossuiPesquisaAvancada(const QString& pNomeTabela)
{
    if (!FConnection)
        return false;
    const QString nome = pNomeTabela.trimmed().isEmpty() ? TabelaSemDB() : pNomeTabela;
    if (nome.trimmed().isEmpty())
        return false;
    TZOLQuery consulta(FConnection);
    consulta.setSql(
        QStringLiteral("select count(sarquivo.nome_arquivo) as Habilita from sarquivo left outer "
                       "join sadmmod on sadmmod.codigo = "
                       "sarquivo.cod_modulo where sadmmod.pesquisa_avancada = 1 and "
                       "sarquivo.pesquisa_avancada = 1 and "
                       "sarquivo.nome_arquivo = :nome_arquivo"));
    consulta.paramByName(QStringLiteral("nome_arquivo")).setAsString(nome);
    consulta.open();
    // A count without grouping returns one row even when nothing matches, so the field can be read
    // without testing for an empty result.
    return consulta.fieldByName(QStringLiteral("Habilita")).asInteger() > 0;
}

// The permission is asked for this table, not for pNomeVisao, which only goes to the window.
bool TTB::PesquisaAvancada(const QString& pNomeVisao)
{
    if (!PossuiPesquisaAvancada())
        return false;
    std::unique_ptr<TJanelaPesquisaAvancada> janela =
        janelas().criaPesquisaAvancada(*this, pNomeVisao);
    const bool ok = janela->ShowModal();
    // Taken over even when the window is cancelled, since the view may have been changed before
    // that.
    FRecarregaVisao = janela->FMudouVisao();
    return ok;
}

// Switches the costly work around each record off in bulk, and on again with false. The flags must
// be back before the details are refreshed, because that refresh and the scroll event make up for
// what was held back.
void TTB::Optimiza(bool Sim)
{
    xStatusOptimiza = Sim;
    _AplicaUpdates = !Sim;
    FIgnoraCalcFields = Sim;
    _DesabilitaRelacionamento = Sim;
    if (!Sim && active()) {
        XPosicaoDataChange = -1;
        atualizaDetalhes();
        doAfterScroll();
    }
}

// Both this table and xSqlDataSet lose their fields and definitions while closed, so that open()
// builds them anew. Without a table name nothing happens, not even the close.
void TTB::ResetTabela()
{
    if (FTableName.trimmed().isEmpty())
        return;
    XCamposCriados = false;
    close();
    clearFields();
    fieldDefs().clear();
    xSqlDataSet->close();
    xSqlDataSet->clearFields();
    xSqlDataSet->fieldDefs().clear();
    open();
}

// The dialog searches the table itself, ordered by `indice`; the table keeps its own order
// afterwards and stands on the chosen record, found again by its two key fields, or on the
// record it stood on before when the search is cancelled.
bool TTB::Pesquisa3(const QString& campo, const QString& chave1, const QString& chave2,
                    const QString& indice)
{
    const TDialogoPesquisaCampo& dialogo = *dialogoPesquisaCampoHook();
    if (!dialogo)
        throw Exception(QStringLiteral("A pesquisa por campo não está disponível neste programa."));
    if (!active())
        open();
    // Position and order are saved before the search order is applied, as changing the order may
    // move the table.
    const platform::Bookmark antes = bookmark();
    const QString indiceSalvo = FIndexFieldNames;
    // Covers an exception from the dialog or from the steps after it; on the normal paths the
    // order is already back and is merely set again. The catch is needed because an exception
    // leaving a destructor would end the program.
    struct Restaura {
        TTB& tabela;
        const QString& indice;
        ~Restaura()
        {
            try {
                tabela.setIndexFieldNames(indice);
            } catch (...) {
                // The order of a table that closed meanwhile comes back at its next open.
            }
        }
    } restaura{*this, indiceSalvo};
    if (!indice.trimmed().isEmpty())
        setIndexFieldNames(indice);

    const bool escolhido = dialogo(*this, QStringLiteral("Pesquisa por ") + campo, campo);
    if (escolhido) {
        QStringList chaves;
        for (const QString& chave : {chave1, chave2})
            if (!chave.trimmed().isEmpty())
                chaves << chave.trimmed();
        const QString nomes = chaves.join(QLatin1Char(';'));
        // The key values are read before the old order returns, while the table still stands on
        // the chosen record. With both keys blank, no record is looked up afterwards.
        const QVariantList valores = chaves.isEmpty() ? QVariantList() : fieldValues(nomes);
        setIndexFieldNames(indiceSalvo);
        // One key is passed as a plain value, two as a list in the order of the names.
        if (!chaves.isEmpty())
            locate(nomes, valores.size() == 1 ? valores.front() : QVariant(valores));
    } else {
        setIndexFieldNames(indiceSalvo);
        if (bookmarkValid(antes))
            gotoBookmark(antes);
    }
    return escolhido;
}

// Adds up the records by index, without stepping through them. Invalid values are skipped, so
// 10.5, an invalid one and 4.5 give 15; a closed table gives 0.
double TTB::SomaCampo(const QString& Campo)
{
    if (!active())
        return 0;
    const platform::Field& campo = fieldByName(Campo);
    double soma = 0;
    for (int i = 0; i < recordCount(); ++i)
        if (const QVariant valor = storedValueAt(i, campo); valor.isValid())
            soma += platform::fieldvalue::toExternal(campo.dataType(), valor).toDouble();
    return soma;
}

// The tests run left to right, so the connection is used only when there is one and the table has
// a name.
bool TTB::VerificaTabelaExiste()
{
    return FConnection && !TabelaSemDB().trimmed().isEmpty() &&
           FConnection->ExisteTabela(TabelaSemDB());
}

bool TTB::VerificaJanelaAberta(const QString& Classe, const QString& Janela)
{
    return isScreenOpen(Classe, Janela);
}

QString TTB::PegaSysDir()
{
    MsgInfo(QStringLiteral("implementar PegaSysDir"), 396, 860);
    return {};
}

}  // namespace zol
