#include "framework/ui/searchcomponents/PesquisaGeral.h"

#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {

TPesquisaGeral::TPesquisaGeral(QObject* owner) : TPesquisa(owner) {}

TPesquisaGeral::~TPesquisaGeral() = default;

bool TPesquisaGeral::PlanoDeContas(TTTelaPesquisa tipo)
{
    return tipo == tpPlanoContasPagar || tipo == tpPlanoContasReceber || tipo == tpPlanoContasTodos;
}

QString TPesquisaGeral::nomeTipoTelaPesquisa() const
{
    return QString::fromLatin1(kNomesTTTelaPesquisa.at(size_t(FTipoTelaPesquisa)));
}

void TPesquisaGeral::setNomeTipoTelaPesquisa(const QString& nome)
{
    for (size_t i = 0; i < kNomesTTTelaPesquisa.size(); ++i)
        if (nome.trimmed().compare(QLatin1String(kNomesTTTelaPesquisa[i]), Qt::CaseInsensitive) ==
            0)
            FTipoTelaPesquisa = TTTelaPesquisa(i);
}

TChavePesquisa TPesquisaGeral::ExecutaChave()
{
    return PlanoDeContas(FTipoTelaPesquisa) ? PesquisaPlanoContas(*this) : TChavePesquisa();
}

}  // namespace zol
