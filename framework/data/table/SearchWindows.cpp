#include "framework/data/table/SearchWindows.h"

namespace zol {
namespace {
TJanelasPesquisa* registradas = nullptr;
}

void setJanelasPesquisa(TJanelasPesquisa* janelas)
{
    registradas = janelas;
}

TJanelasPesquisa* janelasPesquisa()
{
    return registradas;
}

}  // namespace zol
