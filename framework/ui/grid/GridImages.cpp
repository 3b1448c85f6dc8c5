/*
 * Turns a button or picture value into an icon and builds the default image list from those icons.
 * Each gridIcon overload maps its enum value to a file name, and figura loads that name from the
 * resources, registering them on first use. defaultGridImages puts such icons in one static list
 * and records the index each received. libraryIcon reads a given list first and comes back to
 * gridIcon when that yields no icon.
 */
#include "framework/ui/grid/GridImages.h"

#include "framework/library/ImageList.h"

// The resource file lives in this library; a static library needs it named once.
static void initGridResources()
{
    // The macro declares a function at global scope, so this wrapper must stay outside namespace
    // zol or the link fails.
    Q_INIT_RESOURCE(grade);
}

namespace zol {
namespace {

const char* nomeDaFigura(NavigatorButton button)
{
    switch (button) {
        case NavigatorButton::First:
            return "go-first";
        case NavigatorButton::PriorPage:
            return "media-seek-backward";
        case NavigatorButton::Prior:
            return "go-previous";
        case NavigatorButton::Next:
            return "go-next";
        case NavigatorButton::NextPage:
            return "media-seek-forward";
        case NavigatorButton::Last:
            return "go-last";
        case NavigatorButton::Insert:
        case NavigatorButton::Append:
            return "list-add";
        case NavigatorButton::Delete:
            return "list-remove";
        case NavigatorButton::Edit:
            return "accessories-text-editor";
        case NavigatorButton::Post:
            return "emblem-default";
        case NavigatorButton::Cancel:
            return "process-stop";
        case NavigatorButton::Refresh:
            return "view-refresh";
        case NavigatorButton::SaveBookmark:
            return "bookmark-new";
        case NavigatorButton::GotoBookmark:
            return "go-jump";
        case NavigatorButton::Filter:
            return "edit-find";
    }
    return "";
}

const char* nomeDaFigura(GridPicture picture)
{
    switch (picture) {
        case GridPicture::FindPanel:
            return "edit-find";
        case GridPicture::GroupPanel:
            return "format-indent-more";
        case GridPicture::FullScreen:
            return "view-fullscreen";
        case GridPicture::Export:
            return "document-save-as";
        case GridPicture::Print:
            return "document-print";
        case GridPicture::SelectAll:
            return "edit-select-all";
        case GridPicture::Duplicate:
            return "edit-copy";
        case GridPicture::Training:
            return "help-browser";
        case GridPicture::Search:
            return "system-search";
        case GridPicture::ValidationError:
            return "dialog-error";
    }
    // All ten pictures return above; an enumerator added without a case would end here, and figura
    // would look for ":/grade/.png".
    return "";
}

QIcon figura(const char* nome)
{
    // The comma expression runs the registration and yields true, so the static's one-time
    // initialisation makes it happen once, before the first icon is loaded.
    static const bool iniciado = (initGridResources(), true);
    (void)iniciado;
    // "go-first" becomes ":/grade/go-first.png".
    return QIcon(QStringLiteral(":/grade/") + QLatin1String(nome) + QStringLiteral(".png"));
}

}  // namespace

QIcon gridIcon(NavigatorButton button)
{
    return figura(nomeDaFigura(button));
}

QIcon gridIcon(GridPicture picture)
{
    return figura(nomeDaFigura(picture));
}

TImagensGrid defaultGridImages()
{
    // Static because the returned structure holds a pointer to it: the copies handed out all share
    // this one list, and it must outlive them.
    static TImageList lista;
    // Filled on the first call only; a refill would append the same pictures again under new
    // indexes.
    static TImagensGrid imagens = [] {
        TImagensGrid i;
        i.Imagens = &lista;
        i.IndiceAgrupar = lista.Add(gridIcon(GridPicture::GroupPanel));
        i.IndiceFiltro = lista.Add(gridIcon(GridPicture::FindPanel));
        i.IndiceTelaCheia = lista.Add(gridIcon(GridPicture::FullScreen));
        i.IndiceExportar = lista.Add(gridIcon(GridPicture::Export));
        i.IndiceImprimir = lista.Add(gridIcon(GridPicture::Print));
        i.IndiceSelecionarTodos = lista.Add(gridIcon(GridPicture::SelectAll));
        i.IndiceDuplicar = lista.Add(gridIcon(GridPicture::Duplicate));
        i.IndiceTreinamento = lista.Add(gridIcon(GridPicture::Training));
        i.IndicePesquisa = lista.Add(gridIcon(GridPicture::Search));
        return i;
    }();
    return imagens;
}

QIcon libraryIcon(const TImageList* list, int index, GridPicture fallback)
{
    // A null list and a null icon end the same way, in the fallback picture.
    const QIcon icon = list ? list->Icon(index) : QIcon();
    return icon.isNull() ? gridIcon(fallback) : icon;
}

}  // namespace zol
