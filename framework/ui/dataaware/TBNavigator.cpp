/*
 * Builds a row of tool buttons and turns their clicks into operations on the dataset reached
 * through FLink. A click, or a call to BtnClick, goes to clique, which runs the button's own
 * OnClick when it has one and acaoPadrao otherwise, so a handler replaces the standard action. In
 * the other direction, the link's callbacks call atualizaBotoes, which works out again which
 * standard buttons are enabled. Loaded rewrites the styles and handlers of the buttons already in
 * FBotoes, so it has to run after they are added.
 */
#include "framework/ui/dataaware/TBNavigator.h"

#include <QHBoxLayout>
#include <algorithm>

#include "framework/library/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QString textoPadrao(TTBNavigator::TNavButtonStyle estilo)
{
    // Indexed by the enum value, so the order must follow TNavButtonStyle: nbInsert is 4 and gives
    // "+", nbLocate is 15 and gives "Localizar". A style inserted in the enum needs an entry at
    // the same place here and in dicaPadrao.
    static const char* const textos[] = {"|<",     "<",      ">",        ">|",        "+",  "-",
                                         "Editar", "Gravar", "Cancelar", "Atualizar", "<<", ">>",
                                         "Marcar", "Voltar", "...",      "Localizar"};
    return QString::fromUtf8(textos[estilo]);
}

QString dicaPadrao(TTBNavigator::TNavButtonStyle estilo)
{
    // The empty hint belongs to nbCustom (14); it has to stay so that nbLocate (15) finds its own
    // text.
    static const char* const dicas[] = {"Primeiro",
                                        "Anterior",
                                        "Próximo",
                                        "Último",
                                        "Incluir",
                                        "Excluir",
                                        "Alterar",
                                        "Gravar",
                                        "Cancelar",
                                        "Atualizar",
                                        "Página anterior",
                                        "Próxima página",
                                        "Marcar registro",
                                        "Voltar ao registro marcado",
                                        "",
                                        "Localizar registro"};
    return QString::fromUtf8(dicas[estilo]);
}

}  // namespace

TTBNavigator::Button::Button(TNavButtonStyle estilo, QWidget* parent)
    : QToolButton(parent), Style(estilo)
{
}

TTBNavigator::TTBNavigator(QWidget* parent) : QWidget(parent)
{
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(1);
    resize(350, 25);
    setAutoFillBackground(false);
    // Both callbacks are needed: a move of the record changes bof and eof, while a change of the
    // editing state swaps the moving buttons for post and cancel.
    FLink.onShow = [this] { atualizaBotoes(); };
    FLink.onEditingChanged = [this] { atualizaBotoes(); };
}

TTBNavigator::~TTBNavigator() = default;

void TTBNavigator::setDataSource(platform::DataSource* source)
{
    FLink.setDataSource(source);
    atualizaBotoes();
}

void TTBNavigator::criaBotoesPadrao()
{
    // Stops before nbCustom, which also leaves out nbLocate, declared after it.
    for (int e = nbFirst; e < nbCustom; ++e)
        adicionaBotao(static_cast<TNavButtonStyle>(e));
}

TTBNavigator::Button* TTBNavigator::adicionaBotao(TNavButtonStyle estilo, const QString& texto)
{
    // The navigator is the Qt parent and deletes the button; FBotoes only keeps plain pointers, so
    // a button must not be deleted while it is still listed there.
    auto* b = new Button(estilo, this);
    b->setText(texto.isEmpty() ? textoPadrao(estilo) : texto);
    b->setToolTip(dicaPadrao(estilo));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Captures the button and not its style, so a Style or OnClick changed later, as Loaded does,
    // takes effect at the next click.
    connect(b, &QToolButton::clicked, this, [this, b] { clique(*b); });
    FLayout->addWidget(b);
    FBotoes.push_back(b);
    atualizaBotoes();
    return b;
}

TTBNavigator::Button* TTBNavigator::botao(TNavButtonStyle estilo) const
{
    for (Button* b : FBotoes)
        if (b->Style == estilo)
            return b;
    return nullptr;
}

void TTBNavigator::Loaded()
{
    // The first pass turns custom buttons into insert ones, and the second turns all insert
    // buttons, those included, into custom ones. The list gathers both groups without repeating a
    // button. As Tag starts at 0, a custom button keeps its own OnClick only if its Tag is set to
    // -1 before this runs.
    std::vector<Button*> mudados;
    for (Button* b : FBotoes)
        if (b->Style == nbCustom && b->Tag != -1) {
            b->Style = nbInsert;
            mudados.push_back(b);
        }
    for (Button* b : FBotoes)
        if (b->Style == nbInsert) {
            b->Style = nbCustom;
            if (std::find(mudados.begin(), mudados.end(), b) == mudados.end())
                mudados.push_back(b);
        }
    for (Button* b : mudados) {
        // The dataset is looked up at the click, so a data source set later is followed. While it
        // is closed or already editing, the click does nothing.
        b->OnClick = [this](Button&) {
            platform::DataSet* ds = FLink.dataSet();
            if (ds && ds->state() == platform::DataSetState::Browse)
                ds->append();
        };
        // Adding the button while no dataset was open left an insert button disabled, and
        // atualizaBotoes skips it from now on, so it is enabled here.
        b->setEnabled(true);
    }
}

void TTBNavigator::EsconderBotoesDesnecessarios()
{
    for (Button* b : FBotoes)
        switch (b->Style) {
            case nbFirst:
            case nbLast:
            case nbRefresh:
            case nbPriorPage:
            case nbNextPage:
            case nbSaveBookmark:
            case nbRestoreBookmark:
                // Hidden buttons stay in FBotoes, so botao and BtnClick still find them.
                b->setVisible(false);
                break;
            default:
                break;
        }
}

void TTBNavigator::BtnClick(int estilo)
{
    if (Button* b = botao(TNavButtonStyle(estilo)))
        clique(*b);
}

void TTBNavigator::clique(Button& botao)
{
    if (botao.OnClick) {
        // Handlers and standard actions both run inside executaOuAvisa, so a std::exception from
        // the dataset becomes an error message and does not escape into Qt's event loop.
        executaOuAvisa([&] { botao.OnClick(botao); });
        return;
    }
    executaOuAvisa([&] { acaoPadrao(botao.Style); });
}

void TTBNavigator::acaoPadrao(TNavButtonStyle estilo)
{
    platform::DataSet* ds = FLink.dataSet();
    // Guards the standard actions only: an OnClick handler never passes here and has to check the
    // dataset itself.
    if (!ds || !ds->active())
        return;
    switch (estilo) {
        case nbFirst:
            ds->first();
            break;
        case nbPrior:
            ds->prior();
            break;
        case nbNext:
            ds->next();
            break;
        case nbLast:
            ds->last();
            break;
        case nbInsert:
            ds->insert();
            break;
        case nbDelete:
            // The user is asked only when ConfirmDelete is set; otherwise the deletion goes ahead
            // at once.
            if (!ConfirmDelete || MsgConfirmacao(QStringLiteral("Excluir registro?")))
                ds->deleteRecord();
            break;
        case nbEdit:
            ds->edit();
            break;
        case nbPost:
            ds->post();
            break;
        case nbCancel:
            ds->cancel();
            break;
        case nbRefresh:
            ds->resync();
            break;
        case nbPriorPage:
            ds->moveBy(-PageSize);
            break;
        case nbNextPage:
            ds->moveBy(PageSize);
            break;
        case nbSaveBookmark:
            FMarca = ds->bookmark();
            break;
        case nbRestoreBookmark:
            // The mark may never have been set, or may no longer suit the dataset; then the click
            // leaves the record where it is.
            if (ds->bookmarkValid(FMarca))
                ds->gotoBookmark(FMarca);
            break;
        case nbLocate:
            Localiza();
            break;
        case nbCustom:
            break;
    }
}

bool TTBNavigator::Localiza()
{
    platform::DataSet* ds = FLink.dataSet();
    // A search that moved away during an edit would disturb the pending record, so it is refused
    // before the user is asked for a text.
    if (!ds || !ds->active() || FLink.editing())
        return false;
    QString texto;
    if (!InputQuery(QStringLiteral("Localizar"), QStringLiteral("Texto a localizar:"), texto) ||
        texto.isEmpty())
        return false;
    const int total = ds->recordCount();
    // A record number below 1 counts as 0, which makes the first step land on index 0, the first
    // record.
    const int atual = ds->recNo() < 1 ? 0 : ds->recNo();
    for (int passo = 1; passo <= total; ++passo) {
        // With 5 records and record 4 current, step 1 gives (4 - 1 + 1) % 5 = 4, record 5; step 2
        // wraps to index 0, record 1; step 5 gives index 3, the current record, tried last. An
        // empty dataset never enters the loop, so there is no division by zero.
        const int indice =
            (atual - 1 + passo) % total;  // 0-based, the record after the current first
        for (const platform::Field* campo : ds->fields())
            if (campo->visible() &&
                ds->displayTextAt(indice, *campo).contains(texto, Qt::CaseInsensitive)) {
                // The dataset is positioned only on a match; indice is 0-based and record numbers
                // start at 1.
                ds->setRecNo(indice + 1);
                return true;
            }
    }
    MsgInfo(QStringLiteral("\"") + texto + QStringLiteral("\" não encontrado."));
    return false;
}

void TTBNavigator::atualizaBotoes()
{
    const platform::DataSet* ds = FLink.dataSet();
    const bool ativo = ds && ds->active();
    const bool editando = FLink.editing();
    for (Button* b : FBotoes) {
        // Custom buttons and those with a handler belong to the screen, which sets their enabled
        // state itself.
        if (b->OnClick || b->Style == nbCustom)
            continue;
        // Styles without a case below, such as refresh and the bookmarks, only need an open
        // dataset. In the cases, ativo is tested before ds is used, because ds may be null.
        bool habilitado = ativo;
        switch (b->Style) {
            case nbFirst:
            case nbPrior:
            case nbPriorPage:
                habilitado = ativo && !editando && !ds->bof();
                break;
            case nbNext:
            case nbLast:
            case nbNextPage:
                habilitado = ativo && !editando && !ds->eof();
                break;
            case nbPost:
            case nbCancel:
                habilitado = editando;
                break;
            case nbInsert:
            case nbEdit:
            case nbDelete:
                habilitado = ativo && !editando && ds->canModify();
                break;
            case nbLocate:
                habilitado = ativo && !editando;
                break;
            default:
                break;
        }
        b->setEnabled(habilitado);
    }
}

}  // namespace zol
