// Saved views of the grid: rows of the settings table TINI per grid view and user, the
// views menu of each view, the view manager, and the last view kept on closing.

#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/Files.h"
#include "framework/library/Globals.h"
#include "framework/library/ImageList.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "framework/ui/grid/GridRulesManager.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "framework/ui/grid/TFMGerenciarVisoes.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"

namespace zol {

// Key of the row that holds the layout kept on closing. It shares the section with the user's
// views, so the lists leave it out.
const QString TQEPcxGrid::cstUltimaVisao = QStringLiteral("LG_ULTIMA_VISAO");

namespace {

// Suffix that marks the default view: its row has the section plus this text, while an ordinary
// view has the section alone. Making a view the default therefore means changing its SESSAO, not
// its CHAVE.
const QString kPadrao = QStringLiteral("PESQPADRAO");
// Stands in for the table name as the section when the search form has no main table.
const QString kSemTabelaPrincipal = QStringLiteral("{D9904051-0243-4668-A19F-BB6FAE146EDC}");
// Longest section before "LG_" goes in front and, for a default view, kPadrao behind: at most 3 +
// 215 + 10 = 228 characters.
constexpr int kTamanhoSessao = 215;

// A framework query over the grid's rows: SESSAO is the section or its default form.
std::unique_ptr<TZOLQuery> consulta(const QString& sql, const QString& sessao)
{
    auto q = std::make_unique<TZOLQuery>(XConexao);
    q->setSql(sql);
    // Each parameter is set only if the statement has it, so one helper serves queries that use
    // either section or both. pCHAVE and any other parameter are left to the caller.
    if (platform::Param* p = q->params().find(QStringLiteral("pSESSAO")))
        p->setAsString(sessao);
    if (platform::Param* p = q->params().find(QStringLiteral("pSESSAOPADRAO")))
        p->setAsString(sessao + kPadrao);
    return q;
}

QString semAceleradores(QString nome)
{
    return nome.remove(QLatin1Char('&'));
}

QString nomeDaClasse(const QWidget& formulario)
{
    QString classe = QString::fromLatin1(formulario.metaObject()->className());
    // Drops the namespace, so "zol::TFMCliente" gives "TFMCliente": the last "::" is at 3 and the
    // name starts at 5.
    const int fimNamespace = classe.lastIndexOf(QStringLiteral("::"));
    return fimNamespace >= 0 ? classe.mid(fimNamespace + 2) : classe;
}

}  // namespace

// Builds the SESSAO under which a view's rows are kept. Form class TFMCliente, view Lista, company
// 1 and user 7 give "LG_TFMClienteLista_1;7", or "LG_TFMClienteLista_7" with XSessaoSemEmpresa. A
// change to this format cuts users off from the views they have already saved.
QString TQEPcxGrid::NomeSessaoVisao(GridTableView* v)
{
    // Cached per view: a grid's views (a master and its detail levels) keep their layouts
    // apart, as their names make their sections differ.
    const int indice = indexOfView(v);
    QString* cache = indice >= 0 ? &views_[std::size_t(indice)]->XNomeSessao : nullptr;
    // The cached name is used only while _NomeFormINI is blank; with a name set, the section is
    // built again on each call and so follows a change of it.
    if (cache && !cache->trimmed().isEmpty() && _NomeFormINI.trimmed().isEmpty())
        return *cache;
    QString s;
    QWidget* formulario = RetornaFormulario(this);
    if (formulario && formulario != this) {
        s = _NomeFormINI.trimmed().isEmpty() ? nomeDaClasse(*formulario) : _NomeFormINI.trimmed();
        // This form uses the bare table name, with no user, company or "LG_", so its views are
        // shared by whoever opens it for that table. It returns before the cache is filled, so the
        // section follows a change of FTabelaPrincipal.
        if (formulario->objectName() == QLatin1String("FMPesqPadraoAvancada"))
            return FTabelaPrincipal ? FTabelaPrincipal->TabelaSemDB() : kSemTabelaPrincipal;
    }
    // A detail level is named in its section also under a form name of the screen's own.
    const bool nivel = indice >= 0 && views_[std::size_t(indice)]->parentLevel;
    s = _NomeFormINI.trimmed().isEmpty()
            ? s + (v ? v->name() : QString())
            : _NomeFormINI.trimmed() + (nivel && v ? v->name() : QString());
    if (XSessaoSemEmpresa)
        s += QLatin1Char('_') + QString::number(XCodUsuario);
    else
        s += QLatin1Char('_') + QString::number(XCodEmpresa) + QLatin1Char(';') +
             QString::number(XCodUsuario);
    // A long name is hashed rather than cut, because the company and the user stand at its end:
    // cutting them off would let different users share one section.
    if (s.size() > kTamanhoSessao)
        s = md5Texto(s);
    s = QStringLiteral("LG_") + s.left(kTamanhoSessao);
    if (cache)
        *cache = s;
    return s;
}

void TQEPcxGrid::VisaoViewSalvar(GridTableView* v, const QString& pNomeVisao)
{
    if (!v || !XConexao)
        return;
    const QString s = NomeSessaoVisao(v);
    // The layout is read before any row is touched, so an error in reading it leaves the saved
    // view as it was.
    const QString layout = gravaLayout(*v);
    // The row keeps its name; saved over the default, it becomes an ordinary view again.
    auto q = consulta(
        QStringLiteral("delete from TINI where SESSAO = :pSESSAOPADRAO and CHAVE = :pCHAVE"), s);
    q->paramByName(QStringLiteral("pCHAVE")).setAsString(pNomeVisao);
    q->execSql();
    INIGravaStringBanco(s, pNomeVisao, layout, XConexao);
}

// Looks for the layout under the ordinary section, then under the default one, and restores the
// first that is not empty. OnAntesCarregarVisao fires even when none is found;
// OnDepoisCarregarVisao fires only after a layout is restored.
void TQEPcxGrid::VisaoViewCarregar(GridTableView* v, const QString& pNomeVisao)
{
    if (!v)
        return;
    if (OnAntesCarregarVisao)
        OnAntesCarregarVisao(*this, pNomeVisao);
    // Held to the end of the method, so the view is redrawn once, after OnDepoisCarregarVisao has
    // also run.
    UpdateGuard<GridTableView> update(*v);
    if (!XConexao)
        return;
    const QString s = NomeSessaoVisao(v);
    const auto le = [&s](const QString& nome) {
        const QString layout = INILeStringBanco(s, nome, QString(), XConexao);
        return layout.isEmpty() ? INILeStringBanco(s + kPadrao, nome, QString(), XConexao) : layout;
    };
    // The view of that very name, "&" and all (a user may type one into a name); a menu
    // caption's accelerator marks are only dropped when no view is named with them.
    QString nome = pNomeVisao;
    QString layout = le(nome);
    // For "&Vendas" the row of that name is tried first, and "Vendas" only if there is none.
    // OnDepoisCarregarVisao then gets the name that was found.
    if (layout.isEmpty() && nome.contains(QLatin1Char('&'))) {
        nome = semAceleradores(nome);
        layout = le(nome);
    }
    if (layout.isEmpty())
        return;
    restauraLayout(v, layout);
    if (OnDepoisCarregarVisao)
        OnDepoisCarregarVisao(*this, nome);
}

// Lists the names of the view's saved layouts and, when asked, also loads the one to start with.
// pVisoes may be null when only the loading is wanted.
void TQEPcxGrid::VisaoViewListar(GridTableView* v, QStringList* pVisoes, bool pCarregarLayoutPadrao)
{
    if (!v || !XConexao)
        return;
    auto q = consulta(
        QStringLiteral(
            "select CHAVE, SESSAO from TINI where SESSAO = :pSESSAO or SESSAO = :pSESSAOPADRAO "
            "order by CHAVE"),
        NomeSessaoVisao(v));
    q->open();
    if (pVisoes)
        pVisoes->clear();
    bool temPadrao = false;
    QString padrao;
    for (q->first(); !q->eof(); q->next()) {
        const QString chave = q->fieldByName(QStringLiteral("CHAVE")).asString();
        // The last layout is not a view the user named, so it is kept out of the list.
        if (pVisoes && chave != cstUltimaVisao)
            *pVisoes << chave;
        // The section tells which row is the default. Should several have the suffix, the last in
        // CHAVE order is taken.
        if (q->fieldByName(QStringLiteral("SESSAO")).asString().contains(kPadrao)) {
            temPadrao = true;
            padrao = chave;
        }
    }
    q->close();
    // The default view wins over the last layout, which is loaded only when there is no default
    // and XNaoCarregarUltimaVisao is off.
    if (temPadrao && pCarregarLayoutPadrao)
        VisaoViewCarregar(v, padrao);
    else if (!temPadrao && pCarregarLayoutPadrao && !XNaoCarregarUltimaVisao)
        VisaoViewCarregar(v, cstUltimaVisao);
}

// Deletes the view whether it is ordinary or the default. False means that nothing was deleted or
// there was no view or connection.
bool TQEPcxGrid::VisaoViewExcluir(GridTableView* v, const QString& pNomeVisao)
{
    if (!v || !XConexao)
        return false;
    auto q = consulta(
        QStringLiteral("delete from TINI where (SESSAO = :pSESSAO or SESSAO = :pSESSAOPADRAO) "
                       "and CHAVE = :pCHAVE"),
        NomeSessaoVisao(v));
    q->paramByName(QStringLiteral("pCHAVE")).setAsString(pNomeVisao);
    return q->execSql() > 0;
}

// Moves rows between the two sections in two steps. First every default row becomes ordinary, then
// the named one becomes the default. In the other order the first step would undo the second and
// leave no default at all.
void TQEPcxGrid::VisaoViewDefinirPadrao(GridTableView* v, const QString& pNomeVisao)
{
    if (!v || !XConexao)
        return;
    const QString s = NomeSessaoVisao(v);
    auto todas = consulta(
        QStringLiteral("update TINI set SESSAO = :pSESSAO where SESSAO = :pSESSAOPADRAO"), s);
    todas->execSql();
    auto uma = consulta(
        QStringLiteral(
            "update TINI set SESSAO = :pSESSAOPADRAO where SESSAO = :pSESSAO and CHAVE = :pCHAVE"),
        s);
    uma->paramByName(QStringLiteral("pCHAVE")).setAsString(pNomeVisao);
    // No row changed means that the ordinary section has no view of this name.
    if (uma->execSql() == 0)
        MsgInfo(QStringLiteral("erro ao definir padrao"));
}

bool TQEPcxGrid::VisaoViewExitePadrao(GridTableView* v)
{
    if (!v || !XConexao)
        return false;
    auto q = consulta(QStringLiteral("select CHAVE from TINI where SESSAO = :pSESSAOPADRAO"),
                      NomeSessaoVisao(v));
    q->open();
    return !q->isEmpty();
}

QString TQEPcxGrid::visaoPadraoDoSistema(int pView) const
{
    // An index outside the list gives an empty text, so callers need not check it first.
    return pView >= 0 && pView < viewCount() ? views_[std::size_t(pView)]->XVisoesPadroesDoSitema
                                             : QString();
}

void TQEPcxGrid::restauraLayout(GridTableView* v, const QString& layout)
{
    // The new-item row belongs to the navigator mode, not to the saved layout, so its setting is
    // kept over the reading. Otherwise a view saved in one mode could bring the row into a grid
    // set to another.
    const bool linhaNova = v->options().newItemRowVisible;
    // Stays at -1 when the layout gives no find panel mode, and the panel is then left alone.
    int modo = -1;
    leLayout(*v, layout, &modo);
    limparCamposInexistentes(v);
    v->options().newItemRowVisible = linhaNova;
    v->applyOptions();
    if (modo >= 0) {
        // The find panel is set from the event loop, after the caller's update guard has been
        // released. By then the view may be gone, hence the QPointer; with the grid as context,
        // the call is dropped if the grid itself is destroyed.
        QPointer<GridTableView> alvo(v);
        QTimer::singleShot(0, this, [this, alvo, modo] { WM_RESTOREFINDPANEL(alvo, modo); });
    }
}

void TQEPcxGrid::WM_RESTOREFINDPANEL(GridTableView* v, int modo)
{
    // The number comes from a stored layout, so it is checked against the range of the enum before
    // the cast.
    if (v && modo >= int(FindPanelDisplayMode::Never) && modo <= int(FindPanelDisplayMode::Always))
        v->setFindPanelDisplayMode(FindPanelDisplayMode(modo));
}

void TQEPcxGrid::limparCamposInexistentes(GridTableView* v)
{
    try {
        // Goes from the last column to the first, since removing one shifts those after it. A
        // column goes only when it has neither field nor caption; one with a caption alone stays.
        for (int i = v->columnCount() - 1; i >= 0; --i) {
            GridColumn* c = v->column(i);
            if (c->FieldName.isEmpty() && c->Caption.isEmpty())
                v->removeColumn(c);
        }
    } catch (const std::exception& e) {
        MsgInfo(QStringLiteral("Erro na função LimparCamposInexistentes ") + objectName() +
                QString::fromUtf8(e.what()));
    }
}

// Goes back to the layout kept in XVisoesPadroesDoSitema, which is held in memory and not in TINI.
// The handlers receive "PADRAO" as its name.
void TQEPcxGrid::carregaPadraoDoSistema(GridTableView* v)
{
    const int i = indexOfView(v);
    if (i < 0)
        return;
    if (OnAntesCarregarVisao)
        OnAntesCarregarVisao(*this, QStringLiteral("PADRAO"));
    UpdateGuard<GridTableView> update(*v);
    restauraLayout(v, views_[std::size_t(i)]->XVisoesPadroesDoSitema);
    if (OnDepoisCarregarVisao)
        OnDepoisCarregarVisao(*this, QStringLiteral("PADRAO"));
}

void TQEPcxGrid::salvarVisaoPerguntando(GridTableView* v)
{
    QString nome;
    bool confirmou =
        InputQuery(QStringLiteral("Salvar visão"),
                   QStringLiteral("Digite o nome da visão (visão salva por usuário):"), nome);
    // A blank name is asked for again until one is typed or the user cancels.
    while (confirmou && nome.trimmed().isEmpty())
        confirmou =
            InputQuery(QStringLiteral("Salvar visão"),
                       QStringLiteral("Digite o nome da visão (visão salva por usuário):"), nome);
    if (!confirmou)
        return;
    VisaoViewSalvar(v, nome);
    // The menu is rebuilt to show the new name. The false keeps it from loading a layout over the
    // one on screen.
    VisaoCriaMenuPopup(indexOfView(v), false);
}

void TQEPcxGrid::gerenciarVisoes(GridTableView* v)
{
    if (!v || !XConexao)
        return;
    auto linhas = consulta(
        QStringLiteral("select SESSAO, CHAVE from TINI where (SESSAO = :pSESSAO or SESSAO = "
                       ":pSESSAOPADRAO) and CHAVE <> :pULTIMA order by CHAVE"),
        NomeSessaoVisao(v));
    linhas->paramByName(QStringLiteral("pULTIMA")).setAsString(cstUltimaVisao);
    linhas->open();
    TFMGerenciarVisoes gerenciador(this, *linhas);
    if (gerenciador.exec() != QDialog::Accepted)
        return;
    // A view's row is named by its whole key: the manager shows a name holding a ";" by the
    // part after it.
    platform::DataSet& memVisoes = gerenciador.memVisoes();
    // Each marked row is made the default in turn, and each call takes the mark from the one
    // before, so if several are marked the last one stays.
    for (memVisoes.first(); !memVisoes.eof(); memVisoes.next())
        if (memVisoes.fieldByName(QStringLiteral("padrao")).asInteger() == 1)
            VisaoViewDefinirPadrao(v, memVisoes.fieldByName(QStringLiteral("chave")).asString());
    // A change of default alters no name in the menu, so the menu is rebuilt only after a
    // deletion.
    if (gerenciador.chavesExcluidas().isEmpty())
        return;
    // Deletions come after the default is set, so a view both marked and deleted ends up deleted.
    for (const QString& chave : gerenciador.chavesExcluidas())
        VisaoViewExcluir(v, chave);
    VisaoCriaMenuPopup(indexOfView(v), false);
}

// Writes the same text that is kept in TINI, as UTF-8, and replaces a file already there. Started
// from the menu, an exception thrown here is shown by the item's own handler.
void TQEPcxGrid::exportarVisao(GridTableView* v)
{
    SaveFileRequest pedido;
    pedido.caption = QStringLiteral("Exportar visão");
    pedido.filters = {QStringLiteral("Configuraçao (*.ini)")};
    pedido.defaultSuffix = QStringLiteral("ini");
    const QString arquivo = standardDialogs().saveFileName(this, pedido);
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(gravaLayout(*v).toUtf8()) < 0)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                        QStringLiteral(": ") + f.errorString());
}

// Applies a layout from a file without saving it. Unlike restauraLayout, it checks the result of
// leLayout, because the user can pick any file, and it sets the find panel at once rather than
// through the event loop.
void TQEPcxGrid::importarVisao(GridTableView* v)
{
    const QString arquivo = standardDialogs().openFileName(this, QStringLiteral("Importar visão"),
                                                           QStringLiteral("Configuraçao (*.ini)"));
    if (arquivo.isEmpty())
        return;
    try {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(f.errorString());
        const QString layout = QString::fromUtf8(f.readAll());
        // A view from a file has no name, so the handlers get an empty one.
        if (OnAntesCarregarVisao)
            OnAntesCarregarVisao(*this, QString());
        {
            // The block ends the guard before OnDepoisCarregarVisao and the message, so the user
            // sees the new layout behind the message box.
            UpdateGuard<GridTableView> update(*v);
            const bool linhaNova = v->options().newItemRowVisible;
            int modo = -1;
            if (!leLayout(*v, layout, &modo))
                throw Exception(QStringLiteral("o arquivo não contém uma visão de grade"));
            limparCamposInexistentes(v);
            v->options().newItemRowVisible = linhaNova;
            v->applyOptions();
            if (modo >= 0)
                WM_RESTOREFINDPANEL(v, modo);
        }
        if (OnDepoisCarregarVisao)
            OnDepoisCarregarVisao(*this, QString());
        MsgInfo(
            QStringLiteral("A visão foi importada porém não foi salva. Caso queria manter a visão "
                           "no sistema salve "
                           "utilizando \"Salvar visão\""));
    } catch (const std::exception& e) {
        // The framework's own exceptions carry their text in message(); what() serves for the
        // others.
        const auto* z = dynamic_cast<const Exception*>(&e);
        MsgInfo(QStringLiteral("Erro:") + (z ? z->message() : QString::fromUtf8(e.what())));
    }
}

// Rebuilds the grid's part of a view's menu: the navigator buttons on top, then the views and the
// conditional formatting. It runs again after a view is saved or deleted, so it first takes out
// what an earlier run added.
void TQEPcxGrid::VisaoCriaMenuPopup(int pView, bool pCarregarLayoutPadrao)
{
    GridTableView* v = view(pView);
    if (!v)
        return;
    QStringList nomes;
    // Comes before the menu is checked, so the starting layout is loaded even for a view without a
    // menu.
    VisaoViewListar(v, &nomes, pCarregarLayoutPadrao);
    QMenu* menu = views_[std::size_t(pView)]->xPopupMenuViews;
    if (!menu)
        return;
    const QString prefixo = v->name() + QStringLiteral("Button");
    const QString separadorNome = v->name() + QStringLiteral("SeparadorVisoes");
    for (QAction* a : menu->actions()) {
        // Only items with the names given below are removed; items that others put in the menu
        // stay.
        const QString n = a->objectName();
        if (n == QLatin1String("VISOES_") || n == QLatin1String("FORMATACAO_CONDICIONAL") ||
            n.startsWith(prefixo) || n == separadorNome) {
            menu->removeAction(a);
            if (a->menu())
                a->menu()->deleteLater();
            // Deletion is put off because the rebuild can start from one of these very actions:
            // "Salvar visão" ends up here while its triggered signal is still running.
            a->deleteLater();
        }
    }

    // The actions keep a QPointer, so an item clicked after its view is gone does nothing.
    QPointer<GridTableView> alvo(v);
    auto* visoes = new QMenu(QStringLiteral("Visões"), menu);
    visoes->menuAction()->setObjectName(QStringLiteral("VISOES_"));
    visoes->menuAction()->setProperty("view", pView);
    auto item = [&](QMenu* m, const QString& texto, std::function<void()> acao) {
        QAction* a = m->addAction(texto);
        a->setProperty("view", pView);
        // Errors are caught inside the slot, as an exception must not pass through Qt's signal
        // code.
        connect(a, &QAction::triggered, this, [this, acao = std::move(acao)] {
            try {
                acao();
            } catch (const std::exception& e) {
                const auto* z = dynamic_cast<const Exception*>(&e);
                MsgErro(z ? z->message() : QString::fromUtf8(e.what()), QStringLiteral("Erro!"));
            }
        });
        return a;
    };
    item(visoes, QStringLiteral("Padrão do Sistema"), [this, alvo] {
        if (alvo)
            carregaPadraoDoSistema(alvo);
    });
    // A "&" in a name is shown as typed, not taken as the item's accelerator mark.
    for (const QString& nome : nomes)
        item(visoes, QString(nome).replace(QLatin1Char('&'), QStringLiteral("&&")),
             [this, alvo, nome] {
                 // The lambda keeps the name as saved, not the escaped caption: "A&B" is given to
                 // the menu as "A&&B" but loaded as "A&B".
                 if (alvo)
                     VisaoViewCarregar(alvo, nome);
             });
    visoes->addSeparator();
    item(visoes, QStringLiteral("Salvar visão"), [this, alvo] {
        if (alvo)
            salvarVisaoPerguntando(alvo);
    });
    item(visoes, QStringLiteral("Gerenciar visões"), [this, alvo] {
        if (alvo)
            gerenciarVisoes(alvo);
    });
    visoes->addSeparator();
    item(visoes, QStringLiteral("Exportar visão"), [this, alvo] {
        if (alvo)
            exportarVisao(alvo);
    });
    item(visoes, QStringLiteral("Importar visão"), [this, alvo] {
        if (alvo)
            importarVisao(alvo);
    });
    menu->addMenu(visoes);
    QAction* formatacao = menu->addAction(QStringLiteral("Formatação Condicional"));
    formatacao->setObjectName(QStringLiteral("FORMATACAO_CONDICIONAL"));
    formatacao->setProperty("view", pView);
    connect(formatacao, &QAction::triggered, this, [this, alvo] {
        if (!alvo)
            return;
        GridRulesManager gerenciador(*alvo, this);
        gerenciador.exec();
    });

    // Every navigator button with a hint is also an item at the top of the menu, with its
    // picture from the library's menu images (the button's own when that list has none).
    QAction* primeiro = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    QList<QAction*> itensNavegador;
    for (int i = 0; i < v->navigatorButtonCount(); ++i) {
        const GridTableView::NavigatorButtonState& b = v->navigatorButton(i);
        if (b.hint.trimmed().isEmpty())
            continue;
        auto* a = new QAction(b.hint, menu);
        // The name ends in the button's index, which habilitaItensNavegador reads back. Buttons
        // without a hint are skipped but still counted, so the numbers may have gaps.
        a->setObjectName(prefixo + QString::number(i));
        a->setProperty("view", pView);
        a->setProperty("imageIndex", b.imageIndex);
        TImageList* imagensMenu = gridMenuImages();
        const QIcon doMenu = imagensMenu ? imagensMenu->Icon(b.imageIndex) : QIcon();
        a->setIcon(doMenu.isNull() ? b.icon : doMenu);
        connect(a, &QAction::triggered, this, [alvo, i] {
            if (!alvo)
                return;
            // The state is read at the moment of the click, from the real tool button, since it
            // may have changed after the menu was built.
            if (!alvo->navigatorToolButton(i) || !alvo->navigatorToolButton(i)->isEnabled())
                MsgInfo(QStringLiteral("Essa Função está desabilitada"));
            else
                alvo->clickNavigatorButton(i);
        });
        itensNavegador << a;
    }
    if (!itensNavegador.isEmpty()) {
        // Both insertions go before the item that was first, so the buttons come on top and the
        // separator falls between them and the rest.
        menu->insertActions(primeiro, itensNavegador);
        QAction* separador = menu->insertSeparator(primeiro);
        separador->setObjectName(separadorNome);
    }
    // Without this, each rebuild would add one more handler to the same menu.
    disconnect(menu, &QMenu::aboutToShow, this, nullptr);
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu, alvo] { habilitaItensNavegador(menu, alvo); });
}

// Runs each time the menu is about to open and copies to its items the enabled state of the tool
// buttons. For a view named Lista, "ListaButton3" gives index 3; a name with no number after the
// prefix is left as it is.
void TQEPcxGrid::habilitaItensNavegador(QMenu* menu, GridTableView* v)
{
    if (!menu || !v)
        return;
    const QString prefixo = v->name() + QStringLiteral("Button");
    for (QAction* a : menu->actions()) {
        if (!a->property("view").isValid() ||
            !a->objectName().startsWith(prefixo, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int i = a->objectName().mid(prefixo.size()).toInt(&ok);
        if (ok && i >= 0)
            a->setEnabled(v->navigatorToolButton(i) && v->navigatorToolButton(i)->isEnabled());
    }
}

// Keeps or drops the last layout of each view before the grid goes. destruido_ makes a second call
// harmless, and nothing is written unless setup was finished and the views menu is in use.
void TQEPcxGrid::BeforeDestruction()
{
    if (destruido_)
        return;
    destruido_ = true;
    if (!_CarregarMenuVisoesLayout || !setUpDone_)
        return;
    for (const auto& st : views_) {
        GridTableView* v = st->view;
        if (!v)
            continue;
        // With a default view the last layout would not be loaded on opening, so its row is
        // removed and nothing is saved.
        if (VisaoViewExitePadrao(v)) {
            VisaoViewExcluir(v, cstUltimaVisao);
            continue;
        }
        // A layout equal to the system's needs no row: the next opening shows the same without it.
        // An old row is deleted, or it would bring back an earlier change.
        if (gravaLayout(*v) == st->XVisoesPadroesDoSitema)
            VisaoViewExcluir(v, cstUltimaVisao);
        else if (_SalvarAutomaticamenteUltimoLayout)
            VisaoViewSalvar(v, cstUltimaVisao);
    }
}

}  // namespace zol

namespace zol {

// ---------------------------------------------------------------- views per main table

namespace {

// Puts the table in front of the name, so one section can hold the views of many tables:
// "CLIENTES;Resumo". An empty name gives the bare prefix "CLIENTES;".
QString chaveVisao(const TTB& tabela, const QString& nome)
{
    return tabela.TabelaSemDB() + QLatin1Char(';') + nome;
}

}  // namespace

// Also fixes the section that SalvaVisao, CarregaVisao, ExcluirVisao and ListaVisoes use, so it
// must be called before them. A later change of user or company is not seen until it is called
// again.
void TQEPcxGrid::SetTabelaPrincipal(TTB* Value)
{
    FTabelaPrincipal = Value;
    const QString usuario =
        XCodEmpresa > 0 && XSessaoSemEmpresa
            ? QString::number(XCodEmpresa) + QLatin1Char(';') + QString::number(XCodUsuario)
            : QString::number(XCodUsuario);
    FSessaoGrid = QStringLiteral("GRID;") + usuario;
}

// Saves the first view only, through the main table's connection. These rows have their own
// section and keys, apart from those of VisaoViewSalvar.
void TQEPcxGrid::SalvaVisao(const QString& pNomeVisao)
{
    if (!FTabelaPrincipal || !view(0))
        return;
    INIGravaStringBanco(FSessaoGrid, chaveVisao(*FTabelaPrincipal, pNomeVisao),
                        gravaLayout(*view(0)), FTabelaPrincipal->Connection());
}

// True only if a layout was found and restored. Unlike in VisaoViewCarregar, OnAntesCarregarVisao
// fires only once there is a layout to load.
bool TQEPcxGrid::CarregaVisao(const QString& pNomeVisao)
{
    if (pNomeVisao.trimmed().isEmpty() || !FTabelaPrincipal || !view(0))
        return false;
    const QString layout = INILeStringBanco(FSessaoGrid, chaveVisao(*FTabelaPrincipal, pNomeVisao),
                                            QString(), FTabelaPrincipal->Connection());
    if (layout.isEmpty())
        return false;
    if (OnAntesCarregarVisao)
        OnAntesCarregarVisao(*this, pNomeVisao);
    restauraLayout(view(0), layout);
    if (OnDepoisCarregarVisao)
        OnDepoisCarregarVisao(*this, pNomeVisao);
    return true;
}

void TQEPcxGrid::ExcluirVisao(const QString& pNomeVisao)
{
    if (!FTabelaPrincipal)
        return;
    TZOLQuery q(FTabelaPrincipal->Connection());
    q.setSql(QStringLiteral("delete from TINI where SESSAO = :pSESSAO and CHAVE = :pCHAVE"));
    q.paramByName(QStringLiteral("pSESSAO")).setAsString(FSessaoGrid);
    q.paramByName(QStringLiteral("pCHAVE")).setAsString(chaveVisao(*FTabelaPrincipal, pNomeVisao));
    q.execSql();
}

// The grid owns the table and reuses it: each call closes and reopens it, so a caller must not
// count on its earlier position or rows. Without a main table it is returned closed.
TTB& TQEPcxGrid::ListaVisoes()
{
    if (!FTBVisoes) {
        FTBVisoes = std::make_unique<TTB>(QStringLiteral("FTBVisoesGrid"));
        FTBVisoes->_IgnoraDoBeforeOpen = true;
        FTBVisoes->_IgnoraQueryOnBeforeOpen = true;
        // The user's rows of this main table only: another table's views are not this
        // grid's to load or delete.
        FTBVisoes->setCommandText(
            QStringLiteral("select SESSAO, CHAVE, VALOR from TINI where SESSAO = :pSessao and "
                           "CHAVE like :pPrefixo escape '!' order by CHAVE"));
    }
    // Closed before the connection and the parameters change, since both belong to the next
    // opening.
    FTBVisoes->close();
    if (!FTabelaPrincipal)
        return *FTBVisoes;
    FTBVisoes->setConnection(FTabelaPrincipal->Connection());
    platform::Params& params = FTBVisoes->params();
    params.clear();
    params.add(QStringLiteral("pSessao"), platform::FieldType::String).setAsString(FSessaoGrid);
    // The prefix ends in the ";" that chaveVisao adds, so the views of CLIENTES do not take in
    // those of CLIENTES2.
    params.add(QStringLiteral("pPrefixo"), platform::FieldType::String)
        .setAsString(keyPrefixPattern(chaveVisao(*FTabelaPrincipal, QString())));
    FTBVisoes->open();
    FTBVisoes->first();
    return *FTBVisoes;
}

void TQEPcxGrid::GerenciarVisoes()
{
    if (!FTabelaPrincipal)
        return;
    TFMGerenciarVisoes gerenciador(this, ListaVisoes());
    if (gerenciador.exec() != QDialog::Accepted)
        return;
    // Only deletions are carried out here; these views have no default to set.
    for (const QString& visao : gerenciador.visoesExcluidas())
        ExcluirVisao(visao);
}

}  // namespace zol
