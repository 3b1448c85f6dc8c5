#include "framework/ui/grid/GridImages.h"

#include "framework/library/ImageList.h"

// The resource file lives in this library; a static library needs it named once.
static void initGridResources()
{
    Q_INIT_RESOURCE(grade);
}

namespace zol {
namespace {

const char* nomeDaFigura(GridPicture picture)
{
    switch (picture) {
        case GridPicture::First:
            return "go-first";
        case GridPicture::PriorPage:
            return "media-seek-backward";
        case GridPicture::Prior:
            return "go-previous";
        case GridPicture::Next:
            return "go-next";
        case GridPicture::NextPage:
            return "media-seek-forward";
        case GridPicture::Last:
            return "go-last";
        case GridPicture::Insert:
        case GridPicture::Append:
            return "list-add";
        case GridPicture::Delete:
            return "list-remove";
        case GridPicture::Edit:
            return "accessories-text-editor";
        case GridPicture::Post:
            return "emblem-default";
        case GridPicture::Cancel:
            return "process-stop";
        case GridPicture::Refresh:
            return "view-refresh";
        case GridPicture::SaveBookmark:
            return "bookmark-new";
        case GridPicture::GotoBookmark:
            return "go-jump";
        case GridPicture::Filter:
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
    return "";
}

}  // namespace

QIcon gridIcon(GridPicture picture)
{
    static const bool iniciado = (initGridResources(), true);
    (void)iniciado;
    return QIcon(QStringLiteral(":/grade/") + QLatin1String(nomeDaFigura(picture)) +
                 QStringLiteral(".png"));
}

TImagensGrid defaultGridImages()
{
    static TImageList lista;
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
    const QIcon icon = list ? list->Icon(index) : QIcon();
    return icon.isNull() ? gridIcon(fallback) : icon;
}

}  // namespace zol
